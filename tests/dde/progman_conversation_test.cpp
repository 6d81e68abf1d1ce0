// An install-like program creates a group through DDE on the headless platform; the group must be
// where an installer looks for it and in the desktop's application menu.
#include <platform/dde.h>
#include <platform/kernel.h>
#include <platform/testing/hooks.h>
#include <platform/user.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/kernel_fixture.h"

namespace {

namespace fs = std::filesystem;

// The client's side of the conversation, as an installer keeps it.
struct Client {
  // An acknowledgement does not say which message it answers, so the client notes what it sent
  // last and client_proc chooses by that how to read lParam.
  UINT last_sent = 0;
  // Windows that acknowledged the latest initiation, in order of arrival; the first one is used as
  // the server.
  std::vector<HWND> answered;
  int executes_acknowledged = 0;
  // Holds the status from the latest acknowledged command block; it is replaced by the next one,
  // not cleared between conversations.
  WORD execute_status = 0;
  int terminates = 0;
};
// A window procedure gets no fixture pointer, so SetUp points this at the current test's client
// before creating the window, and TearDown clears it after resetting the windows.
Client* g_client = nullptr;

LRESULT CALLBACK client_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DDE_ACK && g_client->last_sent == WM_DDE_INITIATE) {
    g_client->answered.push_back(reinterpret_cast<HWND>(wParam));
    // The answer to an initiation carries two atoms, and the receiver has to release them. If it
    // did not, the later check that "PROGMAN" is gone from the atom table would fail.
    GlobalDeleteAtom(LOWORD(static_cast<DWORD>(lParam)));
    GlobalDeleteAtom(HIWORD(static_cast<DWORD>(lParam)));
    return 0;
  }
  if (message == WM_DDE_ACK) {
    UINT_PTR status = 0, block = 0;
    // Other acknowledgements carry a packed record in lParam. It has to be unpacked before it is
    // freed, because the packed value is useless afterwards.
    if (UnpackDDElParam(WM_DDE_ACK, lParam, &status, &block)) {
      ++g_client->executes_acknowledged;
      g_client->execute_status = static_cast<WORD>(status);
      FreeDDElParam(WM_DDE_ACK, lParam);
    }
    return 0;
  }
  if (message == WM_DDE_TERMINATE) {
    ++g_client->terminates;
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Gives an empty string when the file cannot be opened, so a missing file shows up as a failed
// search in the caller's check.
std::string read_all(const fs::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return {};
  std::string text;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text;
}

class ProgramManagerTest : public orv::testing::KernelTest {
 protected:
  // temp_ belongs to the base class and is therefore ready for these initialisers. Both XDG
  // folders point inside the temporary directory, which keeps the entries written here out of the
  // user's real application menu.
  ProgramManagerTest()
      : data_("XDG_DATA_HOME", temp_.at("home/.local/share")),
        config_("XDG_CONFIG_HOME", temp_.at("home/.config")),
        switch_("ORVANE_PROGRAM_MANAGER", std::nullopt) {}

  void SetUp() override {
    KernelTest::SetUp();
    orv::testing_hooks::reset_windows_and_timers();
    // Registering a class name twice fails, so the static runs this once per process and later
    // tests reuse the class.
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = client_proc;
      wc.lpszClassName = "Orv_TestInstaller";
      return RegisterClass(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    g_client = &client_;
    client_window_ = CreateWindow("Orv_TestInstaller", "Setup", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(client_window_, nullptr);
  }
  void TearDown() override {
    // The switch outlives a single test. Turning it on here keeps a test that failed while it was
    // off from affecting the next one.
    orv::dde::set_program_manager_enabled(true);
    orv::testing_hooks::reset_windows_and_timers();
    g_client = nullptr;
    KernelTest::TearDown();
  }

  // Reads the queue until it is empty, so posted messages reach client_proc before the caller
  // checks the counters.
  static void pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }

  // Finds Program Manager as an installer does; null when nobody answers.
  HWND initiate() {
    // Emptied first so that only answers to this broadcast count.
    client_.answered.clear();
    client_.last_sent = WM_DDE_INITIATE;
    const ATOM service = GlobalAddAtom("PROGMAN");
    const ATOM topic = GlobalAddAtom("PROGMAN");
    // The queue is not pumped here, so a server has to answer while this call is running; an
    // answer posted for later would be missed.
    SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(client_window_), MAKELPARAM(service, topic));
    // Both adds named the same string, so one atom holds two references and each delete gives one
    // back.
    GlobalDeleteAtom(service);
    GlobalDeleteAtom(topic);
    return client_.answered.empty() ? nullptr : client_.answered.front();
  }

  // Sends one command block in a shareable block, frees it when SendMessage returns and ends the
  // conversation.
  void execute(HWND server, const std::string& commands) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 2048);
    ASSERT_NE(block, nullptr);
    // Strictly less leaves room for the terminator copied below: at most 2047 characters plus the
    // NUL fill the 2048 bytes.
    ASSERT_LT(commands.size(), 2048u);
    std::memcpy(GlobalLock(block), commands.c_str(), commands.size() + 1);
    GlobalUnlock(block);
    // Set before sending, so that an acknowledgement arriving during the call is already read as
    // the answer to a command block.
    client_.last_sent = WM_DDE_EXECUTE;
    SendMessage(server, WM_DDE_EXECUTE, reinterpret_cast<WPARAM>(client_window_),
                PackDDElParam(WM_DDE_EXECUTE, 0, reinterpret_cast<UINT_PTR>(block)));
    GlobalFree(block);
    client_.last_sent = WM_DDE_TERMINATE;
    // A server whose window has closed in the meantime gets no message. The pump then delivers our
    // terminate and whatever the server posts in return.
    if (IsWindow(server)) PostMessage(server, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(client_window_), 0);
    pump();
  }

  // One whole conversation. execute ends it with a terminate, so the server is looked up afresh
  // for each block. A failed assertion leaves only this function, and the calling test carries on.
  void run(const std::string& commands) {
    const HWND server = initiate();
    ASSERT_NE(server, nullptr);
    execute(server, commands);
  }

  // The group names an installer lists: PROGMAN.INI GROUP1.. and the name at the offset in byte 22.
  std::vector<std::string> installer_group_names() {
    std::vector<std::string> names;
    // Counts up from GROUP1 and stops at the first empty entry, so a gap in the numbers would hide
    // every later group. A listed file that cannot be opened is skipped without ending the search.
    for (int n = 1;; ++n) {
      char path[256];
      GetPrivateProfileString("GROUPS", ("GROUP" + std::to_string(n)).c_str(), "", path, sizeof path, "PROGMAN.INI");
      if (path[0] == '\0') break;
      const HFILE file = _lopen(path, OF_READ);
      if (file == HFILE_ERROR) continue;
      char head[4];
      BYTE offset[2];
      char name[256] = {};
      // The steps depend on the file position and run in this order: check the mark, go to byte
      // 22, read the offset, go to the name. Offset bytes 0x2C and 0x01 would lead to 300.
      if (_lread(file, head, 4) == 4 && std::memcmp(head, "PMCC", 4) == 0 && _llseek(file, 22, 0) == 22 &&
          _lread(file, offset, 2) == 2 && _llseek(file, offset[0] | (offset[1] << 8), 0) != HFILE_ERROR) {
        // At most 255 bytes are read into a zeroed buffer of 256, so the text is terminated even
        // when the file ends inside the name.
        _lread(file, name, sizeof name - 1);
        names.push_back(name);
      }
      _lclose(file);
    }
    return names;
  }

  fs::path data(const std::string& relative) const { return fs::path(temp_.at("home/.local/share")) / relative; }
  fs::path config(const std::string& relative) const { return fs::path(temp_.at("home/.config")) / relative; }

  std::vector<fs::path> files_in(const fs::path& folder) const {
    std::vector<fs::path> files;
    std::error_code error;
    // With the error code, a folder that does not exist gives an empty list instead of an
    // exception. Directory order is unspecified, hence the sort; the result follows file names,
    // not the order in which items were added.
    for (const auto& entry : fs::directory_iterator(folder, error)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }

  // Every desktop file written passes desktop-file-validate; without it the test ends as skipped
  // once its other checks are done.
  void expect_valid(const std::vector<fs::path>& files) {
    // The skip returns from this helper only, so callers make it their last step.
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    }
    for (const auto& file : files) {
      // The single quotes keep a path with blanks in one piece, and 2>&1 brings error messages
      // into the output read below.
      const std::string command = "desktop-file-validate '" + file.string() + "' 2>&1";
      FILE* pipe = popen(command.c_str(), "r");
      std::string out;
      char buffer[512];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
      // The validator must exit with 0 and also print nothing, so a mere warning fails the check
      // as well.
      EXPECT_EQ(pclose(pipe), 0) << file << ": " << out;
      EXPECT_EQ(out, "") << file;
    }
  }

  orv::testing::ScopedEnv data_;
  orv::testing::ScopedEnv config_;
  orv::testing::ScopedEnv switch_;
  Client client_;
  HWND client_window_ = nullptr;
};

// The names the stand-in may give its files: letters, digits and '-' before the desktop
// extensions, a hash for a group file, PROGMAN.INI.
bool safe_file_name(const std::string& name) {
  if (name == "PROGMAN.INI") return true;
  // Splits at the first dot, so a second one lands in the extension and "a.b.png" is refused. A
  // name starting with a dot has no stem and is refused too, which covers "..".
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string stem = name.substr(0, dot);
  const std::string extension = name.substr(dot + 1);
  if (extension == "GRP") {
    // Exactly eight upper-case hex digits, for example "0A1B2C3D.GRP".
    return stem.size() == 8 && stem.find_first_not_of("0123456789ABCDEF") == std::string::npos;
  }
  const bool desktop = extension == "desktop" || extension == "directory" || extension == "menu" || extension == "png";
  return desktop && stem.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") == std::string::npos;
}

std::vector<std::uint8_t> two_pixel_icon() {
  // An .ico directory of one 2 x 2, 24-bit image: the picture rows, then the mask rows.
  std::vector<std::uint8_t> image = {40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 24, 0};
  image.resize(40, 0);
  // Two pixels of 3 bytes make 6, and each row is padded to 8, so the picture takes 16 bytes.
  image.insert(image.end(), {0, 0, 255, 0, 255, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0});
  image.insert(image.end(), {0, 0, 0, 0, 0, 0, 0, 0});
  std::vector<std::uint8_t> file = {0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 24, 0};
  const auto size = static_cast<std::uint32_t>(image.size());
  // The image is 40 + 16 + 8 = 64 bytes long. It starts at 22, right after the 14 bytes above and
  // these 8.
  file.insert(file.end(), {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8), 0, 0, 22, 0, 0, 0});
  file.insert(file.end(), image.begin(), image.end());
  return file;
}

TEST_F(ProgramManagerTest, AnInstallerCreatesAGroupThroughDde) {
  temp_.make_dir("c/ORVANE");
  const auto icon = two_pixel_icon();
  // The icon's name is in lower case and the program's in upper case, so finding the one beside
  // the other has to ignore case.
  temp_.write("c/ORVANE/pdeck.ico", std::string(icon.begin(), icon.end()));
  run("[CreateGroup(Orvane)][AddItem(C:\\ORVANE\\PDECK.EXE,Play Deck)]"
      "[AddItem(C:\\ORVANE\\PDTOOL.EXE C:\\ORVANE\\DEMO.MID,Render the demo)]");

  ASSERT_EQ(client_.answered.size(), 1u);
  EXPECT_EQ(client_.answered.front(), orv::dde::program_manager_window());
  EXPECT_EQ(client_.executes_acknowledged, 1);
  EXPECT_EQ(client_.execute_status, DDE_FACK);
  EXPECT_EQ(client_.terminates, 1);  // the server's answer to ours
  EXPECT_EQ(GlobalFindAtom("PROGMAN"), 0);  // every atom of the conversation was released
  EXPECT_EQ(installer_group_names(), std::vector<std::string>{"Orvane"});

  const auto entries = files_in(data("applications"));
  ASSERT_EQ(entries.size(), 2u);
  // File names do not show which item they belong to, so the two entries are told apart by their
  // content.
  const std::string deck = read_all(entries[0]).find("Play Deck") != std::string::npos ? read_all(entries[0]) : read_all(entries[1]);
  // The line breaks on both sides make the search match a whole line, not part of a longer value.
  EXPECT_NE(deck.find("\nName=Play Deck\n"), std::string::npos) << deck;
  EXPECT_NE(deck.find("\nExec=" + c("ORVANE/PDECK.EXE") + "\n"), std::string::npos) << deck;
  EXPECT_NE(deck.find("\nPath=" + c("ORVANE") + "\n"), std::string::npos) << deck;
  const std::string render = read_all(entries[0]) == deck ? read_all(entries[1]) : read_all(entries[0]);
  EXPECT_NE(render.find("\nExec=" + c("ORVANE/PDTOOL.EXE") + " " + c("ORVANE/DEMO.MID") + "\n"), std::string::npos)
      << render;

  // The icons: the item with an .ico beside its program has that picture, the other the default.
  const auto icons = files_in(data("icons/hicolor/32x32/apps"));
  ASSERT_EQ(icons.size(), 2u);
  std::set<std::uint32_t> widths;
  for (const auto& file : icons) {
    const std::string png = read_all(file);
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // A PNG keeps its width in bytes 16 to 19, high byte first, so byte 19 is enough for widths
    // below 256: 2 for the given icon and 32 for the default.
    widths.insert(static_cast<std::uint8_t>(png[19]));
    EXPECT_TRUE((deck + render).find("\nIcon=" + file.string() + "\n") != std::string::npos) << file;
  }
  EXPECT_EQ(widths, (std::set<std::uint32_t>{2, 32}));

  const auto directories = files_in(data("desktop-directories"));
  ASSERT_EQ(directories.size(), 1u);
  EXPECT_NE(read_all(directories[0]).find("\nName=Orvane\n"), std::string::npos);
  const auto menus = files_in(config("menus/applications-merged"));
  ASSERT_EQ(menus.size(), 1u);
  const std::string menu = read_all(menus[0]);
  // The menu has to list both entries by file name, or an item would exist on disk without
  // belonging to the group.
  for (const auto& entry : entries) {
    EXPECT_NE(menu.find("<Filename>" + entry.filename().string() + "</Filename>"), std::string::npos) << menu;
  }
  EXPECT_NE(menu.find("<Directory>" + directories[0].filename().string() + "</Directory>"), std::string::npos);
  std::vector<fs::path> desktop_files = entries;
  desktop_files.push_back(directories[0]);
  expect_valid(desktop_files);
}

TEST_F(ProgramManagerTest, NamesStayIntactAndNoFileLeavesItsFolder) {
  // Names holding path separators, parent folders, quotes, brackets, bytes beyond ASCII and a
  // final dot. They must come back unchanged as text and must not shape any file name.
  const std::string names[] = {
      "..", "../../escape", "/etc/passwd", "a/b\\c", "Say \"hi\" [v2] (old)", "Caf\xE9 \xC3\xA9 \x80", "dot.",
  };
  // Quoted as Program Manager reads arguments: "" is one quote.
  auto quoted = [](const std::string& text) {
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
  };
  std::string commands;
  for (const auto& name : names) {
    // The comma in the item's name tests the quoting: unquoted, it would start another argument.
    commands += "[CreateGroup(" + quoted(name) + ")][AddItem(C:\\X.EXE," + quoted(name + ", item") + ")]";
  }
  // A NUL ends the block: what follows it is never seen.
  commands += std::string(1, '\0') + "[CreateGroup(after nul)]";
  const HWND server = initiate();
  ASSERT_NE(server, nullptr);
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(commands.size() + 1));
  // Copies the text without the string's own terminator; the NUL inside it is what ends the block.
  std::memcpy(GlobalLock(block), commands.data(), commands.size());
  GlobalUnlock(block);
  client_.last_sent = WM_DDE_EXECUTE;
  // The packed form of an execute is the handle itself, so a plain cast does here what
  // PackDDElParam does in execute.
  SendMessage(server, WM_DDE_EXECUTE, reinterpret_cast<WPARAM>(client_window_), reinterpret_cast<LPARAM>(block));
  GlobalFree(block);
  pump();
  EXPECT_EQ(client_.execute_status, DDE_FACK);

  std::vector<std::string> expected(std::begin(names), std::end(names));
  EXPECT_EQ(installer_group_names(), expected);

  // Nothing outside the Windows directory and the four desktop folders, and nothing beside the test's folder.
  const std::vector<fs::path> allowed = {c("WINDOWS"), data("applications"), data("desktop-directories"),
                                         data("icons/hicolor/32x32/apps"), config("menus/applications-merged")};
  std::vector<fs::path> desktop_files;
  // Walks the whole temporary tree, so a file written to an unexpected place is found wherever it
  // landed.
  for (const auto& entry : fs::recursive_directory_iterator(temp_.path())) {
    const fs::path parent = entry.path().parent_path();
    if (entry.is_directory()) {
      // No folder inside the ones written to, as a name holding "/" would make.
      EXPECT_EQ(std::find(allowed.begin(), allowed.end(), parent), allowed.end()) << entry.path();
      continue;
    }
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), parent), allowed.end()) << entry.path();
    EXPECT_TRUE(safe_file_name(entry.path().filename().string())) << entry.path();
    if (parent == data("applications") || parent == data("desktop-directories")) desktop_files.push_back(entry.path());
  }
  EXPECT_FALSE(fs::exists(fs::path(temp_.path()).parent_path() / "escape"));
  // Each name gives a directory file for its group and an entry for its item: 7 names make 14
  // files.
  EXPECT_EQ(desktop_files.size(), 2 * std::size(names));
  std::string all;
  for (const auto& file : desktop_files) all += read_all(file);
  EXPECT_NE(all.find("Name=Say \"hi\" [v2] (old), item\n"), std::string::npos);
  // The lone \xE9 keeps this name from being valid UTF-8, so its bytes C3 A9 turn into two
  // characters instead of one.
  EXPECT_NE(all.find("Name=Caf\xC3\xA9 \xC3\x83\xC2\xA9 \xE2\x82\xAC\n"), std::string::npos);  // read as Windows-1252
  EXPECT_NE(all.find("Name=../../escape\n"), std::string::npos);
  expect_valid(desktop_files);
}

TEST_F(ProgramManagerTest, ItemsAndGroupsAreReplacedAndDeleted) {
  // AddItem names no group and goes to the one created last: First gets two items, Second one and
  // Third none, three entries in all.
  run("[CreateGroup(First)][AddItem(C:\\A.EXE,One)][AddItem(C:\\B.EXE,Two)]"
      "[CreateGroup(Second)][AddItem(C:\\C.EXE,Three)][CreateGroup(Third)]");
  EXPECT_EQ(installer_group_names(), (std::vector<std::string>{"First", "Second", "Third"}));
  EXPECT_EQ(files_in(data("applications")).size(), 3u);

  // Running the same install again gives the same entries, not copies.
  run("[CreateGroup(FIRST)][AddItem(C:\\A2.EXE,one)]");
  EXPECT_EQ(installer_group_names(), (std::vector<std::string>{"First", "Second", "Third"}));
  EXPECT_EQ(files_in(data("applications")).size(), 3u);

  // DeleteItem names no group either, so ShowGroup picks First beforehand. Removing Two leaves One
  // and Three.
  run("[ShowGroup(First,1)][DeleteItem(Two)]");
  EXPECT_EQ(client_.execute_status, DDE_FACK);
  EXPECT_EQ(files_in(data("applications")).size(), 2u);

  // Deleting the first group moves the later ones down, so a reader that stops at a gap sees them.
  run("[DeleteGroup(first)]");
  EXPECT_EQ(installer_group_names(), (std::vector<std::string>{"Second", "Third"}));
  // One went with its group, which leaves Three and its icon, plus a directory file and a menu for
  // each of the two remaining groups.
  EXPECT_EQ(files_in(data("applications")).size(), 1u);
  EXPECT_EQ(files_in(data("desktop-directories")).size(), 2u);
  EXPECT_EQ(files_in(config("menus/applications-merged")).size(), 2u);
  EXPECT_EQ(files_in(data("icons/hicolor/32x32/apps")).size(), 1u);

  for (const char* failing : {"[DeleteGroup(Nowhere)]", "[ShowGroup(Nowhere)]", "[DeleteItem(Nothing)]", "[Bogus(1)]",
                              "[AddItem(C:\\A.EXE"}) {
    // Every block gets a conversation of its own, and a refusal shows as status 0 in the
    // acknowledgement, not as silence.
    run(failing);
    EXPECT_EQ(client_.execute_status, 0) << failing;
  }
}

TEST_F(ProgramManagerTest, TurnedOffNobodyAnswers) {
  orv::dde::set_program_manager_enabled(false);
  EXPECT_EQ(initiate(), nullptr);
  // The broadcast must not have created the server window either.
  EXPECT_EQ(orv::dde::program_manager_window(), nullptr);
  orv::dde::set_program_manager_enabled(true);
  // The switch works both ways within one process: the same client gets an answer once it is on
  // again.
  EXPECT_NE(initiate(), nullptr);
  // Another service is not answered.
  client_.answered.clear();
  // Done by hand because initiate asks for "PROGMAN" only. One atom serves as service and topic
  // here, added once and so deleted once.
  client_.last_sent = WM_DDE_INITIATE;
  const ATOM other = GlobalAddAtom("OTHER");
  SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(client_window_), MAKELPARAM(other, other));
  GlobalDeleteAtom(other);
  EXPECT_TRUE(client_.answered.empty());
}

}  // namespace
