// The path rules as a whole: a DOS path opened for input or output on a small in-memory tree
// (names in mixed case, shaped and unshaped, code page 437 bytes and their UTF-8 forms), with
// drive letters mapped to host directories, at times a drive's own current directory, a working
// directory and, at times, one host node
// whose status or listing the host refuses once the drive table is built (as a disk taken out
// during a run). A model of the rules written here says which error comes, or which host file
// is opened; the text-file layer must agree. Device names as file names are among the rules.
//
// Input: u8 flags (bit 0: open for output; bits 1 to 7: how far the host's directory listings
// are rotated from byte order, and bit 7 also reverses them), u8 working directory (an entry),
// u8 the entry the host refuses (bits 0 to 3: the entry, 0 for none; bit 4: its listing is
// refused rather than its status), u8 host error, 8 bytes of drive mappings for A: to H:, u8
// the host's drive directory and readings (bits 0 to 2: a drive A: to H:; bits 3 to 6: an entry
// below that drive's root, 0 for none, which becomes its current directory as Windows keeps
// one; bit 7: names read code page 437 first, then as UTF-8, as on Windows), u8 number of
// entries, the entries (u8 parent, u8 kind, then the name as a text), then the DOS path.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/code_page_437.h"
#include "base/host_error.h"
#include "base/run_error.h"
#include "files/drive_table.h"
#include "files/text_file.h"
#include "fuzz_input.h"
#include "host/drives_posix.h"
#include "host_errors.h"
#include "testing/fakes.h"

namespace {

using jxkvsx::FileKind;
using jxkvsx::HostError;
using jxkvsx::fuzzing::check;
using jxkvsx::testing::MemoryFileSystem;

constexpr std::size_t kEntries = 12;
constexpr char kDrives = 8;  // A: to H:

struct Node {
  FileKind kind = FileKind::regular;
  bool readOnly = false;
};

// The host as the model sees it: absolute paths, the root always there.
struct Host {
  std::map<std::string, Node> nodes{{"/", {FileKind::directory, false}}};
  std::string failingStatus;  // a node whose status the host refuses; "" for none
  std::string failingList;    // a directory whose listing the host refuses; "" for none
  HostError hostError = HostError::none;
};

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string join(const std::string& dir, std::string_view name) {
  return (dir == "/" ? dir : dir + "/") + std::string(name);
}

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool sameFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// What the host says of a path: 0 and the node, or the error.
HostError statusOf(const Host& host, const std::string& path, Node& node) {
  if (path == host.failingStatus) return host.hostError;
  const auto found = host.nodes.find(path);
  if (found != host.nodes.end()) {
    node = found->second;
    return HostError::none;
  }
  const auto parent = host.nodes.find(parentOf(path));
  return parent != host.nodes.end() && parent->second.kind != FileKind::directory
             ? HostError::notDirectory
             : HostError::notFound;
}

// The drives as the model builds them at the start, before the host refuses anything: C:, the
// current drive, is "/" unless mapped; a mapping names a drive only when it starts with "/" and
// the host has a directory there; "" for a letter that is no drive.
struct Drives {
  std::string roots[26];
  // The host names from a drive's root to its current directory; none for its root.
  std::vector<std::string> directories[26];
  bool codePage437First = false;
  static constexpr char current = 'C';
  const std::string& of(char letter) const { return roots[letter - 'A']; }
};

Drives modelDrives(const Host& host, const std::vector<jxkvsx::DriveMapping>& mappings) {
  Drives drives;
  drives.roots['C' - 'A'] = "/";
  for (const auto& [letter, directory] : mappings) {
    const char drive = upper(letter);
    if (drive < 'A' || drive > 'Z') continue;
    Node node;
    const bool usable = !directory.empty() && directory.front() == '/' &&
                        statusOf(host, directory, node) == HostError::none &&
                        node.kind == FileKind::directory;
    drives.roots[drive - 'A'] = usable ? directory : "";
  }
  return drives;
}

// Whether a shaped name is one that DOS, or Windows, takes for a character device in any
// directory: the part before its dot, blanks at its end dropped, is CON, PRN, AUX, NUL, CLOCK$,
// CONIN$ or CONOUT$, or COM or LPT with a digit 1 to 9 or code page 437's superscript two (FDh).
bool isDeviceName(const std::string& name) {
  static const std::set<std::string> kDevices = [] {
    std::set<std::string> devices = {"CON", "PRN", "AUX", "NUL", "CLOCK$", "CONIN$", "CONOUT$"};
    for (const char* port : {"COM", "LPT"}) {
      for (const char unit : std::string_view("123456789\xFD")) {
        devices.insert(std::string(port) + unit);
      }
    }
    return devices;
  }();
  std::string stem;
  for (const char c : name) {
    if (c == '.') break;
    stem.push_back(upper(c));
  }
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  return kDevices.count(stem) != 0;
}

// The outcome of an open: an error number, or the host file opened.
struct Outcome {
  int error = 0;
  std::string path;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

struct Refused {
  int number;
};

// A name shaped to 8.3; refused with 64 as the naming rules say.
std::string shaped(std::string_view name) {
  if (name == "." || name == "..") return std::string(name);
  if (name.front() == '.') throw Refused{64};
  std::string_view base = name;
  std::string_view extension;
  if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) {
    base = name.substr(0, dot);
    extension = name.substr(dot + 1);
    // A second dot, written or made by a long name part before the first.
    if (extension.find('.') != std::string_view::npos || base.size() > 8) throw Refused{64};
  } else if (base.size() > 8) {
    extension = base.substr(8);
    base = base.substr(0, 8);
  }
  std::string result(base);
  if (!extension.empty()) result += "." + std::string(extension.substr(0, 3));
  return result;
}

// Whether `text` is UTF-8: each lead byte followed by the continuation bytes its row allows.
bool isUtf8(std::string_view text) {
  struct Row {
    unsigned char firstLead, lastLead;
    unsigned char secondLow, secondHigh;  // the range of the byte after the lead
    int continuations;                    // every byte after the lead
  };
  static constexpr Row kRows[] = {
      {0xC2, 0xDF, 0x80, 0xBF, 1}, {0xE0, 0xE0, 0xA0, 0xBF, 2}, {0xE1, 0xEC, 0x80, 0xBF, 2},
      {0xED, 0xED, 0x80, 0x9F, 2}, {0xEE, 0xEF, 0x80, 0xBF, 2}, {0xF0, 0xF0, 0x90, 0xBF, 3},
      {0xF1, 0xF3, 0x80, 0xBF, 3}, {0xF4, 0xF4, 0x80, 0x8F, 3},
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) continue;
    const Row* row = nullptr;
    for (const Row& r : kRows) {
      if (lead >= r.firstLead && lead <= r.lastLead) row = &r;
    }
    if (row == nullptr || text.size() - i < static_cast<std::size_t>(row->continuations)) {
      return false;
    }
    for (int k = 0; k < row->continuations; ++k) {
      const auto next = static_cast<unsigned char>(text[i++]);
      const unsigned char low = k == 0 ? row->secondLow : 0x80;
      const unsigned char high = k == 0 ? row->secondHigh : 0xBF;
      if (next < low || next > high) return false;
    }
  }
  return true;
}

std::string utf8Form(std::string_view name) {
  std::string utf8;
  for (char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x80) {
      utf8.push_back(c);
    } else {
      utf8.append(jxkvsx::kCodePage437Utf8[code]);
    }
  }
  return utf8;
}

// Looks a name up in a directory: as written, then the first name in byte order equal to it
// but for ASCII case; then the same for its UTF-8 form (or, read code page 437 first, the UTF-8
// form and then the bytes as written when they are UTF-8). Returns the host's answer for what it
// found, and its path (the first spelling when nothing was found).
HostError lookUp(const Host& host, const std::string& dir, const std::string& name,
                 bool codePage437First, std::string& found, Node& node) {
  std::vector<std::string> spellings = {name, utf8Form(name)};
  if (codePage437First) std::swap(spellings[0], spellings[1]);
  if (spellings[0] == spellings[1] || (codePage437First && !isUtf8(name))) spellings.pop_back();
  for (const std::string& spelling : spellings) {
    found = join(dir, spelling);
    if (const HostError error = statusOf(host, found, node); error != HostError::notFound) {
      return error;
    }
    // A directory that may not be listed leaves only the spelling as written.
    if (dir == host.failingList && host.hostError != HostError::accessDenied) {
      return host.hostError;
    }
    std::optional<std::string> best;
    for (const auto& [path, entry] : host.nodes) {
      if (dir == host.failingList) break;
      if (path == "/" || parentOf(path) != dir) continue;
      const std::string entryName = path.substr(dir == "/" ? 1 : dir.size() + 1);
      if (sameFolded(entryName, spelling) && (!best || entryName < *best)) best = entryName;
    }
    if (best) {
      found = join(dir, *best);
      return statusOf(host, found, node);
    }
  }
  found = join(dir, spellings.front());
  return HostError::notFound;
}

Outcome modelOpen(const Host& host, std::string_view text, const Drives& drives,
                  const std::string& workingDirectory, bool output) {
  using jxkvsx::fuzzing::Step;
  const Step step = output ? Step::openOutput : Step::openInput;
  try {
    if (text.empty()) throw Refused{52};
    for (std::string_view device :
         {"KYBD", "SCRN", "CONS", "COM1", "COM2", "LPT1", "LPT2", "LPT3", "PIPE"}) {
      if (text.size() >= 5 && text[4] == ':' && sameFolded(text.substr(0, 4), device)) {
        throw Refused{68};
      }
    }
    // The drive: a letter and colon, or the current one. Another drive than the current one
    // is always taken from its root.
    std::string_view rest = text;
    char drive = 0;
    if (rest.size() >= 2 && rest[1] == ':' && upper(rest[0]) >= 'A' && upper(rest[0]) <= 'Z') {
      drive = upper(rest[0]);
      rest.remove_prefix(2);
    }
    bool fromRoot = !rest.empty() && (rest.front() == '\\' || rest.front() == '/');
    if (fromRoot) rest.remove_prefix(1);
    if (fromRoot && drive == 0) drive = Drives::current;
    // A drive that was no directory when the table was built is refused before the names.
    if (drive != 0 && drives.of(drive).empty()) throw Refused{68};
    // Another drive than the current one goes on from its own current directory, its root
    // unless the host keeps one.
    std::size_t depth = 0;
    if (drive != 0 && drive != Drives::current && !fromRoot) {
      depth = drives.directories[drive - 'A'].size();
      if (depth == 0) fromRoot = true;
    }
    for (char c : rest) {
      if (static_cast<unsigned char>(c) < 0x20 ||
          std::string_view("\"+,:;<=>[]|*?").find(c) != std::string_view::npos) {
        throw Refused{64};
      }
    }
    // The names, shaped; "." and ".." resolved against the names before them.
    std::vector<std::string> names;
    int climbs = 0;
    bool namesDirectory = false;
    while (!rest.empty()) {
      std::size_t end = 0;
      while (end < rest.size() && rest[end] != '\\' && rest[end] != '/') ++end;
      const std::string_view name = rest.substr(0, end);
      if (name.empty()) throw Refused{64};
      rest.remove_prefix(std::min(end + 1, rest.size()));
      const std::string piece = shaped(name);
      if (piece == ".") {
        namesDirectory = rest.empty();
        continue;
      }
      if (piece == "..") {
        namesDirectory = rest.empty();
        if (!names.empty()) {
          names.pop_back();
        } else if (fromRoot || (depth != 0 && static_cast<std::size_t>(climbs) == depth)) {
          throw Refused{64};
        } else {
          ++climbs;
        }
        continue;
      }
      namesDirectory = false;
      names.push_back(piece);
    }
    const char last = text.back();
    if (last == '\\' || last == '/') namesDirectory = true;
    std::size_t length = 2;
    for (const std::string& name : names) length += 1 + name.size();
    if (names.empty()) length += 1;
    if (length > 129) throw Refused{64};
    // Only the last name, and only when it names a file: a directory may be called anything.
    if (!namesDirectory && !names.empty() && isDeviceName(names.back())) throw Refused{68};

    // The host: from the drive's root, or from the working directory, climbing.
    std::string at = workingDirectory;
    if (drive != 0) {
      // A root the host refuses now, though it was a directory at the start.
      Node root;
      if (statusOf(host, drives.of(drive), root) != HostError::none ||
          root.kind != FileKind::directory) {
        throw Refused{68};
      }
      at = drives.of(drive);
    }
    if (!fromRoot && depth != 0) {
      const std::vector<std::string>& below = drives.directories[drive - 'A'];
      for (std::size_t k = 0; k + static_cast<std::size_t>(climbs) < depth; ++k) {
        at = join(at, below[k]);
      }
    } else if (!fromRoot) {
      at = workingDirectory;
      for (int climb = 0; climb < climbs; ++climb) {
        if (at == "/") throw Refused{64};
        at = parentOf(at);
      }
    }
    Node node{FileKind::directory, false};
    bool exists = true;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const bool isLast = i + 1 == names.size() && !namesDirectory;
      std::string found;
      const HostError error = lookUp(host, at, names[i], drives.codePage437First, found, node);
      at = found;
      if (!isLast) {
        if (error == HostError::notFound || error == HostError::notDirectory ||
            (error == HostError::none && node.kind != FileKind::directory))
          throw Refused{76};
        if (error != HostError::none) throw Refused{jxkvsx::fuzzing::expectedNumber(step, error)};
        continue;
      }
      if (error == HostError::notFound) {
        if (!output) throw Refused{53};
        exists = false;
      } else if (error == HostError::notDirectory) {
        throw Refused{76};
      } else if (error != HostError::none) {
        throw Refused{jxkvsx::fuzzing::expectedNumber(step, error)};
      }
    }
    if (names.empty() || namesDirectory) exists = statusOf(host, at, node) == HostError::none;
    if (!output) {
      // Only a regular file is read; a directory is refused access.
      const auto real = host.nodes.find(at);
      if (real == host.nodes.end()) throw Refused{53};
      if (real->second.kind != FileKind::regular) throw Refused{75};
      return {0, at};
    }
    if (exists) {
      if (node.kind != FileKind::regular && node.kind != FileKind::characterDevice) {
        throw Refused{75};
      }
      if (node.kind == FileKind::regular && node.readOnly) throw Refused{75};
    }
    const auto real = host.nodes.find(at);
    if (real == host.nodes.end()) {
      // Created: only in a directory that is there.
      const auto parent = host.nodes.find(parentOf(at));
      if (parent == host.nodes.end()) throw Refused{76};
      if (parent->second.kind != FileKind::directory) throw Refused{76};
    } else if (!exists) {
      // Something is there though the lookup found nothing (its status refused as missing): a
      // new file is created only where nothing is, the one lookup more finds nothing again, and
      // the file could not be created.
      throw Refused{67};
    } else if (real->second.kind == FileKind::directory) {
      throw Refused{75};
    } else if (real->second.kind != FileKind::regular &&
               real->second.kind != FileKind::characterDevice) {
      throw Refused{75};
    }
    return {0, at};
  } catch (const Refused& refused) {
    return {refused.number, ""};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  jxkvsx::fuzzing::InputReader input(data, size);
  const std::uint8_t flags = input.u8();
  const bool output = (flags & 1) != 0;
  const std::size_t workingEntry = input.u8();
  const std::size_t failingEntry = input.u8();
  const HostError hostError = jxkvsx::fuzzing::hostErrorAt(input.u8());
  std::uint8_t driveBytes[kDrives];
  for (std::uint8_t& byte : driveBytes) byte = input.u8();
  const std::uint8_t driveDirectory = input.u8();

  // The tree: entries under the root or under an earlier directory.
  Host host;
  MemoryFileSystem files;
  std::vector<std::string> entries;
  const std::size_t count = std::min<std::size_t>(input.u8(), kEntries);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t parentIndex = input.u8();
    const std::uint8_t kindByte = input.u8();
    std::string name(input.text(14));
    for (char& c : name) {
      if (c == '/' || c == '\0') c = '_';
    }
    if (name.empty() || name == "." || name == "..") name = "_";
    const std::string parent =
        parentIndex == 0 || parentIndex > entries.size() ? "/" : entries[parentIndex - 1];
    if (host.nodes.at(parent).kind != FileKind::directory) continue;
    const std::string path = join(parent, name);
    if (host.nodes.count(path) != 0) continue;
    Node node;
    switch (kindByte % 6) {
      case 0:
      case 1:
        node.kind = FileKind::directory;
        files.addDirectory(path);
        break;
      case 2:
        files.addFile(path, "bytes");
        break;
      case 3:
        node.readOnly = true;
        files.addFile(path, "read-only", 0444);
        break;
      case 4:
        node.kind = FileKind::fifo;
        files.addNode(path, node.kind);
        break;
      default:
        node.kind = FileKind::characterDevice;
        files.addNode(path, node.kind);
        break;
    }
    host.nodes[path] = node;
    entries.push_back(path);
  }
  std::string workingDirectory = "/";
  if (workingEntry >= 1 && workingEntry <= entries.size() &&
      host.nodes.at(entries[workingEntry - 1]).kind == FileKind::directory) {
    workingDirectory = entries[workingEntry - 1];
  }
  files.setWorkingDirectory(workingDirectory);
  // A host lists a directory in an order of its own: the lookup must not depend on it.
  files.arrangeListing = [flags](std::vector<std::string>& names) {
    if ((flags & 0x80) != 0) std::reverse(names.begin(), names.end());
    if (!names.empty()) {
      std::rotate(names.begin(),
                  names.begin() + static_cast<std::ptrdiff_t>((flags >> 1) % names.size()),
                  names.end());
    }
  };
  // Drive mappings: none, the root, an entry, a directory that is not there, or a relative
  // directory (which names no drive).
  std::vector<jxkvsx::DriveMapping> mappings;
  for (char letter = 0; letter < kDrives; ++letter) {
    const std::uint8_t byte = driveBytes[static_cast<std::size_t>(letter)];
    const char name = static_cast<char>((byte & 0x80) != 0 ? 'a' + letter : 'A' + letter);
    const std::uint8_t value = byte & 0x7f;
    if (value == 0) continue;
    std::string directory;
    if (value == 1) {
      directory = "/";
    } else if (value - 2u < entries.size()) {
      directory = entries[value - 2u];
    } else if (value < 40) {
      directory = "/MISSING";
    } else if (value < 60) {
      directory = "relative";
    }
    mappings.emplace_back(name, directory);
  }
  // Both tables are built before the host refuses anything, as the program builds its own at
  // the start: a refused root is then one that has gone since.
  Drives modelTable = modelDrives(host, mappings);
  jxkvsx::DriveTable drives = jxkvsx::hostDrives(mappings, files);
  // The drive's current directory, as the host found it at the start: an entry below its root.
  modelTable.codePage437First = (driveDirectory & 0x80) != 0;
  if (modelTable.codePage437First) drives.readings = jxkvsx::NameReadings::codePage437First;
  const char directoryDrive = static_cast<char>('A' + (driveDirectory & 0x07));
  const std::size_t directoryEntry = (driveDirectory >> 3) & 0x0f;
  const std::string& directoryRoot = modelTable.of(directoryDrive);
  if (directoryEntry >= 1 && directoryEntry <= entries.size() && !directoryRoot.empty()) {
    const std::string& entry = entries[directoryEntry - 1];
    const std::string prefix = directoryRoot == "/" ? "/" : directoryRoot + "/";
    if (entry.size() > prefix.size() && entry.compare(0, prefix.size(), prefix) == 0) {
      std::vector<std::string> below;
      std::string_view rest = std::string_view(entry).substr(prefix.size());
      while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        below.emplace_back(rest.substr(0, slash));
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
      }
      modelTable.directories[directoryDrive - 'A'] = below;
      drives.currentDirectories[static_cast<std::size_t>(directoryDrive - 'A')] = below;
    }
  }
  if (const std::size_t entry = failingEntry & 0x0f; entry >= 1 && entry <= entries.size()) {
    host.hostError = hostError == HostError::none ? HostError::ioError : hostError;
    if ((failingEntry & 0x10) != 0) {
      host.failingList = entries[entry - 1];
      files.failOn(host.failingList, MemoryFileSystem::Operation::list, host.hostError);
    } else {
      host.failingStatus = entries[entry - 1];
      files.failOn(host.failingStatus, MemoryFileSystem::Operation::status, host.hostError);
    }
  }

  const std::string text(input.rest().substr(0, 200));

  const Outcome model = modelOpen(host, text, modelTable, workingDirectory, output);

  jxkvsx::TextFile file(files, drives);
  Outcome seen;
  try {
    if (output) {
      file.openForOutput(text);
    } else {
      file.openForInput(text);
    }
    for (const std::string& entry : files.log) {
      if (entry.rfind(output ? "openWrite " : "openRead ", 0) == 0)
        seen.path = entry.substr(entry.find(' ') + 1);
    }
    file.close();
  } catch (const jxkvsx::RunError& error) {
    seen.error = error.number();
  }
  if (seen != model) {
    std::fprintf(stderr,
                 "path \"%s\" (%s, working directory %s, host error %d): model %d %s, seen %d %s\n",
                 text.c_str(), output ? "output" : "input", workingDirectory.c_str(),
                 static_cast<int>(host.hostError), model.error, model.path.c_str(), seen.error,
                 seen.path.c_str());
    for (const auto& [path, node] : host.nodes) {
      std::fprintf(stderr, "  %s kind %d%s%s\n", path.c_str(), static_cast<int>(node.kind),
                   node.readOnly ? " read-only" : "",
                   path == host.failingStatus ? " (status refused)"
                   : path == host.failingList ? " (listing refused)"
                                              : "");
    }
    for (const auto& [letter, directory] : mappings) {
      std::fprintf(stderr, "  drive %c: %s\n", letter, directory.c_str());
    }
    check(false);
  }
  check(!file.isOpen());
  return 0;
}
