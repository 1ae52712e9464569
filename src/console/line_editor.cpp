#include "console/line_editor.h"

namespace nocturne {

// placeholder
LineEditor::Result LineEditor::apply(const Key& key) {
  if (key.code == KeyCode::enter) return {Outcome::done, false};
  if (key.code == KeyCode::character) text_ += static_cast<char>(key.ch), ++position_;
  return {};
}

}  // namespace nocturne
