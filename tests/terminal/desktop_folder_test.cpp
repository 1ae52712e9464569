/*
 * Checks which folder desktopFolder() picks, against real folders in a temporary home. Each case
 * builds a fresh Environment, which clears the variables and points HOME at that home, then makes
 * folders, a user-dirs file or a variable, and compares the returned string. The order matters:
 * everything must be in place before the call, since the environment and the disk are its only
 * inputs.
 */
#include "terminal/desktop_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace nocturne {
namespace {

namespace fs = std::filesystem;

// A home folder and the environment variables the rule reads, set for one case and put back.
class Environment {
 public:
  Environment() {
    for (const char* name : kNames) {
      const char* value = ::getenv(name);
      // Copied, because the setenv and unsetenv calls below may invalidate getenv's pointer;
      // nullopt keeps an unset variable apart from an empty one.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
    ::setenv("HOME", home.path.c_str(), 1);
  }
  // Runs before the members are destroyed, so HOME is put back while the temporary home object
  // still exists.
  ~Environment() {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      if (saved_[i])
        ::setenv(kNames[i], saved_[i]->c_str(), 1);
      else
        ::unsetenv(kNames[i]);
    }
  }
  testing::TempFolder home;

 private:
  static constexpr const char* kNames[] = {"HOME", "XDG_DESKTOP_DIR", "XDG_CONFIG_HOME"};
  // Parallel to kNames: entry i holds the old value of kNames[i].
  std::vector<std::optional<std::string>> saved_;
};

struct Case {
  const char* name;
  std::vector<const char*> folders;  // made under the home
  const char* userDirs;              // the text of ~/.config/user-dirs.dirs, if any
  const char* variable;              // $XDG_DESKTOP_DIR under the home, if set
  const char* expected;              // under the home, with its final "/"; "": current folder
};

TEST(DesktopFolder, ThePlacesTheEnvironmentNamesThenDesktopThenTheCurrentFolder) {
  const std::vector<Case> cases = {
      {"no desktop at all", {}, nullptr, nullptr, ""},
      {"~/Desktop", {"Desktop"}, nullptr, nullptr, "Desktop/"},
      {"the user-dirs entry",
       {"Desktop", "Skrivebord"},
       "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Hent\"\n"
       "XDG_DESKTOP_DIR=\"$HOME/Skrivebord\"\n",
       nullptr,
       "Skrivebord/"},
      {"an escaped user-dirs entry",
       {"My \"Desk\""},
       "XDG_DESKTOP_DIR=\"$HOME/My \\\"Desk\\\"\"\n",
       nullptr,
       "My \"Desk\"/"},
      {"a user-dirs entry whose folder is missing",
       {"Desktop"},
       "XDG_DESKTOP_DIR=\"$HOME/Skrivebord\"\n",
       nullptr,
       "Desktop/"},
      {"a relative user-dirs entry names nothing",
       {"Skrivebord"},
       "XDG_DESKTOP_DIR=\"Skrivebord\"\n",
       nullptr,
       ""},
      {"the variable before user-dirs",
       {"Bureau", "Skrivebord"},
       "XDG_DESKTOP_DIR=\"$HOME/Skrivebord\"\n",
       "Bureau",
       "Bureau/"},
      {"the variable's folder is missing", {}, nullptr, "Bureau", ""},
  };
  // A new Environment per case keeps one case's folders and variables from reaching the next.
  for (const Case& c : cases) {
    Environment env;
    const fs::path& home = env.home.path;
    for (const char* folder : c.folders) fs::create_directories(home / folder);
    if (c.userDirs) {
      fs::create_directories(home / ".config");
      // The unnamed stream closes at the end of this statement, so the text is on disk before
      // desktopFolder() runs.
      std::ofstream(home / ".config/user-dirs.dirs") << c.userDirs;
    }
    if (c.variable) ::setenv("XDG_DESKTOP_DIR", (home / c.variable).c_str(), 1);
    // An empty expectation must stay empty: home / "" would give the home with a final "/".
    // "Desktop/" becomes the home's path followed by "/Desktop/".
    const std::string expected = *c.expected ? (home / c.expected).string() : "";
    EXPECT_EQ(desktopFolder(), expected) << c.name;
  }
}

TEST(DesktopFolder, UserDirsIsReadFromTheConfigHomeTheEnvironmentNames) {
  Environment env;
  const fs::path& home = env.home.path;
  fs::create_directories(home / "conf");
  fs::create_directories(home / "Escritorio");
  // The entry holds the full path instead of $HOME, and no .config or Desktop exists, so only the
  // file under conf can lead to Escritorio.
  std::ofstream(home / "conf/user-dirs.dirs")
      << "XDG_DESKTOP_DIR=\"" << home.string() << "/Escritorio\"\n";
  ::setenv("XDG_CONFIG_HOME", (home / "conf").c_str(), 1);
  EXPECT_EQ(desktopFolder(), (home / "Escritorio/").string());
}

}  // namespace
}  // namespace nocturne
