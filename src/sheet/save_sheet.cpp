#include "sheet/save_sheet.h"

namespace nocturne {

// Not built yet.
void saveSheet(Console&, const Character&, std::string&) {}

}  // namespace nocturne
