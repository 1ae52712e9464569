// The page's side is its script (index.html): it keeps the cell grid, queues the key events and
// offers the files a run writes as downloads. The calls into it are the functions below.
#include "web/page_main.h"

#include <emscripten.h>

#include <optional>
#include <string>

#include "console/cell_display.h"
#include "terminal/posix_file_system.h"
#include "web/page_keys.h"

// clang-format off
EM_JS(void, page_write_cells, (int row, int column, const void* cells, int count), {
  Module.nocturnePage.writeCells(row, column,
                                 Array.from(HEAP32.subarray(cells >> 2, (cells >> 2) + 2 * count)));
});
EM_JS(void, page_place_cursor, (int row, int column), {
  Module.nocturnePage.placeCursor(row, column);
});
EM_JS(void, page_cursor_size, (int insert), { Module.nocturnePage.cursorSize(insert); });
EM_JS(void, page_beep, (), { Module.nocturnePage.beep(); });
EM_JS(void, page_file_saved, (const char* path), {
  Module.nocturnePage.fileSaved(UTF8ToString(path));
});
EM_JS(void, page_discard_keys, (), { Module.nocturnePage.discardKeys(); });
// Waits for the next key event and writes it into the buffer: its length, or -1 at the end.
EM_ASYNC_JS(int, page_next_key, (char* buffer, int size), {
  const event = await Module.nocturnePage.nextKey();
  return event === null ? -1 : stringToUTF8(event, buffer, size);
});
// clang-format on

namespace nocturne {
namespace {

// The folder a bare Enter at the folder question saves into (the page makes it).
constexpr const char* kPageFolder = "/home/web_user/Desktop/";

// The grid's cells as the page's script reads them: a code point and an IBM colour each.
struct PageCell {
  std::int32_t ch;
  std::int32_t colour;
};

class PageCells : public CellSink {
 public:
  void writeCells(int row, int column, std::span<const DisplayCell> cells) override {
    std::array<PageCell, kColumns> out{};
    const std::size_t count = std::min(cells.size(), out.size());
    for (std::size_t i = 0; i < count; ++i)
      out[i] = {static_cast<std::int32_t>(cells[i].ch), cells[i].attribute};
    page_write_cells(row, column, out.data(), static_cast<int>(count));
  }
  void placeCursor(int row, int column) override { page_place_cursor(row, column); }
  void cursorSize(bool insert) override { page_cursor_size(insert); }
  void beep() override { page_beep(); }
  void notice(std::wstring_view) override {}  // the grid is always 80x25
};

class PageKeyboard : public Keyboard {
 public:
  Key readKey() override {
    for (;;) {
      aboutToWait();
      char event[64];
      const int length = page_next_key(event, sizeof event);
      if (length < 0) return Key{KeyCode::endOfInput};
      if (std::optional<Key> key = keyFromPageEvent(std::string_view(event, length))) return *key;
    }
  }
  void pauseAndDiscardTypeahead() override {
    emscripten_sleep(static_cast<unsigned>(kTypeaheadPause.count()));
    page_discard_keys();
  }
};

// The POSIX file system over the page's in-memory folders, its own folder the default one; each
// file saved is offered as a download.
class PageFileSystem : public PosixFileSystem {
 public:
  int commit(const std::string& path) override {
    const int error = PosixFileSystem::commit(path);
    if (error == 0) page_file_saved(path.c_str());
    return error;
  }
  std::string defaultFolder() override { return kPageFolder; }
};

}  // namespace

int runInPage(const PlayDialogue& play) {
  PageCells cells;
  CellDisplay display(cells);
  PageKeyboard keyboard;
  PageFileSystem files;
  return play(keyboard, display, true, files);
}

}  // namespace nocturne
