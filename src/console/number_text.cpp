#include "console/number_text.h"

namespace nocturne {

std::string numberText(float) { return " 0"; }  // placeholder

}  // namespace nocturne
