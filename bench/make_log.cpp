// Writes a synthetic BBS activity log of about the given size: CR LF lines of 30 to 80
// bytes, a mix of the caller actions the scanner counts and of other activity. The other kinds
// are the same log with the bytes that a line reader must treat apart:
//
//   plain         the log as it is
//   empty-lines   every line followed by an empty line (CR LF CR LF)
//   nul-per-line  one NUL in each line, at a random place in its text
//   nuls          NULs scattered through the text, 47 % of the bytes
//   nul-tail      16 MiB of the log, then NULs up to the size: one last line of NULs only
//   cr-only       every line ended by a CR alone
//   ctrl-z-last   the log, then a Ctrl-Z as its last byte
//   lf-cr-text    an LF CR pair in every line's text, at a random place
//   chain-half    half the lines holding the text LF CR LF CR LF CR, at a random place
//   long-8th      lines of 500 to 511 bytes, every 8th holding an LF CR pair in its text
//   long-every    the same, every line holding one
//   long-32760    lines of 32,760 bytes, the longest but a few that a reader takes
//   random        random bytes but Ctrl-Z
//
//   build/jxkvsx_make_log OUTPUT MEBIBYTES [KIND]

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

enum class Kind {
  plain,
  emptyLines,
  nulPerLine,
  nuls,
  nulTail,
  crOnly,
  ctrlZLast,
  lfCrText,
  chainHalf,
  long8th,
  longEvery,
  long32760,
  random,
};

struct KindName {
  const char* name;
  Kind kind;
};
constexpr KindName kKinds[] = {{"plain", Kind::plain},
                               {"empty-lines", Kind::emptyLines},
                               {"nul-per-line", Kind::nulPerLine},
                               {"nuls", Kind::nuls},
                               {"nul-tail", Kind::nulTail},
                               {"cr-only", Kind::crOnly},
                               {"ctrl-z-last", Kind::ctrlZLast},
                               {"lf-cr-text", Kind::lfCrText},
                               {"chain-half", Kind::chainHalf},
                               {"long-8th", Kind::long8th},
                               {"long-every", Kind::longEvery},
                               {"long-32760", Kind::long32760},
                               {"random", Kind::random}};

// One pool line (text and CR LF) as the kind writes it.
void appendLine(std::string& block, const std::string& line, Kind kind, std::mt19937_64& random) {
  const std::size_t text = line.size() - 2;
  switch (kind) {
    case Kind::plain:
    case Kind::nulTail:
    case Kind::ctrlZLast:
      block += line;
      break;
    case Kind::crOnly:
      block.append(line, 0, text + 1);
      break;
    case Kind::lfCrText:
    case Kind::chainHalf: {
      const std::string_view inside = kind == Kind::lfCrText ? "\n\r" : "\n\r\n\r\n\r";
      const std::size_t at = random() % (text + 1);
      block.append(line, 0, at);
      if (kind == Kind::lfCrText || random() % 2 == 0) block += inside;
      block.append(line, at);
      break;
    }
    case Kind::long8th:
    case Kind::longEvery:
    case Kind::long32760:
    case Kind::random:
      break;  // made whole in longLine and randomBlock
    case Kind::emptyLines:
      block += line;
      block += "\r\n";
      break;
    case Kind::nulPerLine: {
      const std::size_t at = random() % (text + 1);
      block.append(line, 0, at);
      block += '\0';
      block.append(line, at);
      break;
    }
    case Kind::nuls:
      // A NUL after a text byte 12 times in 13: about 47 % of the bytes.
      for (std::size_t i = 0; i < text; ++i) {
        block += line[i];
        if (random() % 13 != 0) block += '\0';
      }
      block.append(line, text);
      break;
  }
}

}  // namespace
// A line of `length` bytes with its CR LF, its text the pool's texts one after another; with an
// LF CR pair at a random place in its text when `lfCr`.
void appendLongLine(std::string& block, const std::vector<std::string>& pool, std::size_t length,
                    bool lfCr, std::mt19937_64& random) {
  const std::size_t start = block.size();
  const std::size_t text = length - 2 - (lfCr ? 2 : 0);
  while (block.size() - start < text) {
    const std::string& piece = pool[random() % pool.size()];
    block.append(piece, 0, std::min(piece.size() - 2, text - (block.size() - start)));
  }
  if (lfCr) block.insert(start + random() % (text + 1), "\n\r");
  block += "\r\n";
}

// A mebibyte of the kind whose lines are not the pool's.
void appendWholeBlock(std::string& block, const std::vector<std::string>& pool, Kind kind,
                      std::mt19937_64& random) {
  std::uint64_t lines = 0;
  while (block.size() < (1u << 20)) {
    switch (kind) {
      case Kind::long8th:
      case Kind::longEvery:
        appendLongLine(block, pool, 500 + random() % 12, kind == Kind::longEvery || lines % 8 == 7,
                       random);
        break;
      case Kind::long32760:
        appendLongLine(block, pool, 32760, false, random);
        break;
      default:  // random
        for (int k = 0; k < 4096; ++k) {
          const auto byte = static_cast<char>(random() % 255);
          block += byte == '\x1a' ? '\xff' : byte;
        }
        break;
    }
    ++lines;
  }
}
// namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s OUTPUT MEBIBYTES [KIND]\n", argv[0]);
    return 2;
  }
  Kind kind = Kind::plain;
  if (argc == 4) {
    const KindName* found = nullptr;
    for (const KindName& k : kKinds) {
      if (std::strcmp(k.name, argv[3]) == 0) found = &k;
    }
    if (found == nullptr) {
      std::fprintf(stderr, "%s: unknown kind %s\n", argv[0], argv[3]);
      return 2;
    }
    kind = found->kind;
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
  const std::uint64_t textTarget =
      kind == Kind::nulTail ? std::min<std::uint64_t>(target, 16u << 20) : target;
  while (written < textTarget) {
    block.clear();
    if (kind == Kind::long8th || kind == Kind::longEvery || kind == Kind::long32760 ||
        kind == Kind::random) {
      appendWholeBlock(block, pool, kind, random);
    }
    while (block.size() < (1u << 20)) appendLine(block, pool[random() % pool.size()], kind, random);
    // The last byte of the log a Ctrl-Z.
    if (kind == Kind::ctrlZLast && written + block.size() >= textTarget) block.back() = '\x1a';
    if (std::fwrite(block.data(), 1, block.size(), out) != block.size()) {
      std::perror(argv[1]);
      return 1;
    }
    written += block.size();
  }
  if (written < target) {
    const std::string nuls(1u << 20, '\0');
    while (written < target) {
      const std::size_t take =
          static_cast<std::size_t>(std::min<std::uint64_t>(nuls.size(), target - written));
      if (std::fwrite(nuls.data(), 1, take, out) != take) {
        std::perror(argv[1]);
        return 1;
      }
      written += take;
    }
  }
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
