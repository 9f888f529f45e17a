// Writes a synthetic BBS activity log of about the given size: CR LF lines of 30 to 80
// bytes, a mix of the caller actions the scanner counts and of other activity.
//
//   build/jxkvsx_make_log OUTPUT MEBIBYTES

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kNames[] = {"JOHN DOE",   "MARY SMITH", "BOB JONES",  "ALICE KING",
                                       "TED BAKER",  "SUE MILLER", "RON FISHER", "ANN TAYLOR",
                                       "KIM WALKER", "LEE PARKER", "JIM COOPER", "PAT HUGHES"};
constexpr std::string_view kFiles[] = {"PKZ204G.EXE",  "GAMES.ZIP",  "DOOM2.ZIP", "UTILS.ARJ",
                                       "NEWS0193.TXT", "QMODEM.ZIP", "FONTS.LZH", "TETRIS.ZIP"};
// Activity after the time and the caller's name; %s is a file name, %d a number.
constexpr std::string_view kActions[] = {
    "2400 BPS ON LINE 1",   "14400 BPS ON NODE %d", "9600 BPS ON LINE 2", "ON LOCALLY",
    "FAST LOGIN",           "DOWNLOADED %s",        "Downloaded %s",      "UPLOADED %s",
    "LISTED FILES AREA %d", "LISTED NEW FILES",     "READ NEW PERSONAL",  "READ MESSAGES %d",
    "LINE MESSAGE LEFT",    "SEARCH MESSAGES",      "BULLETIN #%d READ",  "NEWSLETTER READ",
    "DOOR #%d ENTERED",     "PAGED SYSOP",          "MENU HOOK %d",       "COMPRESSED VIEW %s",
    "TOMCAT MAIL PACKET",   "SIGNED OFF NORMALLY",  "BBS ERROR %d",       "DROPPED CARRIER",
    "CHANGED PROTOCOL",     "TIME LIMIT EXCEEDED",  "VIEWED FILE %s",
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT MEBIBYTES\n", argv[0]);
    return 2;
  }
  const std::uint64_t target = std::strtoull(argv[2], nullptr, 10) << 20;
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::mt19937_64 random(19930415);
  // A pool of distinct lines, then blocks of lines picked from it at random.
  std::vector<std::string> pool;
  char line[160];
  char action[80];
  while (pool.size() < 65536) {
    const unsigned seconds = static_cast<unsigned>(random() % 86400);
    const std::string_view name = kNames[random() % std::size(kNames)];
    const std::string format(kActions[random() % std::size(kActions)]);
    const std::string file(kFiles[random() % std::size(kFiles)]);
    if (format.find("%s") != std::string::npos) {
      std::snprintf(action, sizeof action, format.c_str(), file.c_str());
    } else {
      std::snprintf(action, sizeof action, format.c_str(), static_cast<int>(random() % 99 + 1));
    }
    int length = std::snprintf(line, sizeof line, "%02u:%02u:%02u %.*s %s", seconds / 3600,
                               seconds / 60 % 60, seconds % 60, static_cast<int>(name.size()),
                               name.data(), action);
    // 28 to 78 bytes of text, then CR LF: lines of 30 to 80 bytes.
    const int wanted = 28 + static_cast<int>(random() % 51);
    if (length > wanted) length = wanted;
    while (length < wanted) line[length++] = ' ';
    pool.emplace_back(line, static_cast<std::size_t>(length));
    pool.back() += "\r\n";
  }
  std::string block;
  std::uint64_t written = 0;
  while (written < target) {
    block.clear();
    while (block.size() < (1u << 20)) block += pool[random() % pool.size()];
    if (std::fwrite(block.data(), 1, block.size(), out) != block.size()) {
      std::perror(argv[1]);
      return 1;
    }
    written += block.size();
  }
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
