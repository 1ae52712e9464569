#include "sheet/sheet.h"

namespace nocturne {

// Not built yet.
void showSheet(Console&, const Character&) {}

}  // namespace nocturne
