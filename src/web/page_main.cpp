#include "web/page_main.h"

namespace nocturne {

int runInPage(const PlayDialogue&) {
  return 0;
}

}  // namespace nocturne
