#include "console/console.h"
// placeholder
