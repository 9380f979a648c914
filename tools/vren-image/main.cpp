// vren-image: the picture tool of the VREN message composer. This file
// turns the command line into one subcommand's request; commands.cpp does
// the work. Exit status 0 on success, 1 for a fault in the files, 2 for a
// command line that cannot be understood.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "tool_error.h"
#include "platform/files/files.h"
#include "platform/process/process.h"

namespace {

using namespace vren::image_tool;

constexpr int kFault = 1;
constexpr int kUsageFault = 2;

constexpr std::string_view kOverview =
    "Usage: vren-image <command> [options] <files>\n"
    "Makes and inspects the pictures of the VREN message composer: image data\n"
    "files (backdrop bands, face portraits) and the bitmap font.\n"
    "\n"
    "Commands:\n"
    "  encode   PNG in the 16 display colours -> image data file\n"
    "  decode   image data file -> palette PNG\n"
    "  font     glyph sheet (text art) -> font file\n"
    "  sheet    font file -> glyph sheet\n"
    "  info     what an image data file or font file holds\n"
    "\n"
    "\"vren-image <command> --help\" describes one command;\n"
    "\"vren-image --version\" shows the version. See vren-image(1).\n";

// Has no base class, so the handlers in main do not catch it. Throw it only from code that runs
// inside runSubcommand, which adds the subcommand's name to the message.
struct UsageError {
    std::string message;
};

// The words of a subcommand's command line, split into options and files.
struct Arguments {
    // In command-line order. The run functions index it without a check and rely on parseArguments
    // having compared the count with fileCount.
    std::vector<std::filesystem::path> files;
    bool nearest = false;
    // The text as typed, a view into the strings that main owns; runEncode parses it.
    std::optional<std::string_view> crop;
    bool help = false;
};

// One row of the table that drives the tool: parseArguments enforces fileCount, takesEncodeOptions
// opens --nearest and --crop to the subcommand, and run receives the arguments after those checks.
struct Subcommand {
    std::string_view name;
    std::string_view help;
    int fileCount;
    bool takesEncodeOptions;
    void (*run)(const Arguments&);
};

void runEncode(const Arguments& a) {
    EncodeRequest request{a.files[0], a.files[1], std::nullopt, a.nearest ? ColourMatch::nearest : ColourMatch::exact};
    if (a.crop) {
        request.crop = parseCrop(*a.crop);
        // Counts as a fault of the command line, so it ends with status 2 rather than 1; run is
        // called inside the try block that catches it.
        if (!request.crop) throw UsageError{"--crop takes X,Y,W,H: four whole numbers, W and H above 0"};
    }
    // Warnings go to std::cerr, the default for the second parameter.
    encodeCommand(request);
}
void runDecode(const Arguments& a) { decodeCommand(a.files[0], a.files[1], std::cerr); }
void runFont(const Arguments& a) { fontCommand(a.files[0], a.files[1]); }
void runSheet(const Arguments& a) { sheetCommand(a.files[0], a.files[1], std::cerr); }
// The description is the result here, so it goes to standard output and can be piped; the remarks
// of decode and sheet go to standard error.
void runInfo(const Arguments& a) { infoCommand(a.files[0], std::cout); }

// A new subcommand needs a row here and a run function, and its own line in kOverview, which is
// separate text. fileCount must cover the highest index the run function uses.
const Subcommand kSubcommands[] = {
    {"encode",
     "Usage: vren-image encode [--nearest] [--crop X,Y,W,H] in.png out.fce\n"
     "Turns a PNG (palette, RGB or RGBA; alpha is ignored) into an image data\n"
     "file: the 7-byte header (0xFD, segment 0, offset 0, data length) and the\n"
     "image in the planar layout. Every pixel must have one of the 16 display\n"
     "colours; the first that has not is reported with its position and colour.\n"
     "  --nearest         map other colours to the nearest of the 16 instead\n"
     "                    (by squared RGB distance)\n"
     "  --crop X,Y,W,H    encode only the W x H rectangle whose top-left pixel\n"
     "                    is (X, Y), e.g. one backdrop band of a whole picture\n",
     2, true, runEncode},
    {"decode",
     "Usage: vren-image decode in.fce out.png\n"
     "Writes the image at the start of an image data file's data as a palette\n"
     "PNG whose palette index is the colour index (0-15).\n",
     2, false, runDecode},
    {"font",
     "Usage: vren-image font sheet.txt CHARS.SET\n"
     "Builds a font file from a glyph sheet: 68 glyph slots of 100 bytes, each\n"
     "holding one glyph image. The sheet format is described in\n"
     "tools/vren-image/README.md; \"vren-image sheet\" writes an example.\n",
     2, false, runFont},
    {"sheet",
     "Usage: vren-image sheet CHARS.SET sheet.txt\n"
     "Writes the glyphs of a font file as a glyph sheet, which \"vren-image font\"\n"
     "turns back into the same font file.\n",
     2, false, runSheet},
    {"info",
     "Usage: vren-image info file\n"
     "Shows an image data file's header fields and size, what its data holds\n"
     "(one image and its size, or a font and the sizes of its 68 glyph slots)\n"
     "and whether bytes follow the data.\n",
     1, false, runInfo},
};

// The match is exact, case included. The pointer leads into the constant table and stays valid for
// the whole run.
const Subcommand* findSubcommand(std::string_view name) {
    for (const Subcommand& command : kSubcommands) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

// Handles one option word. `i` is a reference because "--crop" also uses up the word after it:
// with --crop 0,0,8,8 a.png b.fce, `i` moves from 0 to 1 and the caller's loop goes on at 2, the
// first file.
void takeOption(Arguments& a, std::string_view word, const std::vector<std::string_view>& words, std::size_t& i,
                bool encodeOptions) {
    if (word == "--help" || word == "-h") {
        a.help = true;
    } else if (encodeOptions && word == "--nearest") {
        a.nearest = true;
    } else if (encodeOptions && word == "--crop") {
        if (++i == words.size()) throw UsageError{"--crop needs X,Y,W,H"};
        // The next word is taken whatever it looks like, even with a leading dash. If the option
        // is repeated, the last value counts.
        a.crop = words[i];
    } else if (encodeOptions && word.starts_with("--crop=")) {
        // Skips the 7 characters of "--crop=". An empty value is still stored and left to
        // parseCrop to judge.
        a.crop = word.substr(7);
    } else {
        // The encode options end up here too when another subcommand is given them.
        throw UsageError{"unknown option " + std::string(word)};
    }
}

Arguments parseArguments(const Subcommand& command, const std::vector<std::string_view>& words) {
    Arguments a;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        // The first "--" is dropped and ends the options; a second one is a file name.
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && word.size() > 1 && word.front() == '-') {
            takeOption(a, word, words, i, command.takesEncodeOptions);
        } else {
            // Takes plain words, a lone "-" and whatever follows "--", so a file whose name starts
            // with a dash can be given after "--".
            a.files.push_back(vren::hostPath(word));
        }
    }
    // Help needs no files, so it waives the count. An unknown option beside --help is still an
    // error, as the words have all been parsed by then.
    if (!a.help && static_cast<int>(a.files.size()) != command.fileCount) {
        throw UsageError{"expected " + std::to_string(command.fileCount) + " file name" +
                         (command.fileCount == 1 ? "" : "s") + ", got " + std::to_string(a.files.size())};
    }
    return a;
}

// Turns a UsageError into a message and status 2. A ToolError from the work itself passes through
// to main, which returns 1.
int runSubcommand(const Subcommand& command, const std::vector<std::string_view>& words) {
    try {
        const Arguments arguments = parseArguments(command, words);
        // Must come before run: with --help the file list may be empty, and the run functions
        // would index past its end.
        if (arguments.help) {
            std::cout << command.help;
            return 0;
        }
        command.run(arguments);
        return 0;
    } catch (const UsageError& e) {
        std::cerr << "vren-image " << command.name << ": " << e.message << " (see vren-image " << command.name
                  << " --help)\n";
        return kUsageFault;
    }
}

int runTool(const std::vector<std::string_view>& words) {
    // Comes first because the tests below read words[0].
    if (words.empty()) {
        std::cerr << "vren-image: no command given (see vren-image --help)\n";
        return kUsageFault;
    }
    // Recognised only as the sole word; with more words after it, it is looked up as a subcommand
    // and reported as unknown.
    if (words.size() == 1 && words[0] == "--version") {
        // VREN_VERSION has to be a string literal, since it is joined to its neighbours at compile
        // time.
        std::cout << "vren-image " VREN_VERSION "\n";
        return 0;
    }
    // Words after the help request are ignored.
    if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
        std::cout << kOverview;
        return 0;
    }
    const Subcommand* command = findSubcommand(words[0]);
    if (!command) {
        std::cerr << "vren-image: unknown command " << words[0] << " (see vren-image --help)\n";
        return kUsageFault;
    }
    // Passes on the words behind the subcommand's name, so parseArguments sees just options and
    // files.
    return runSubcommand(*command, {words.begin() + 1, words.end()});
}

}  // namespace

int main(int argc, char** argv) {
    // Owns the text that `words` and Arguments::crop point into, so it must live until runTool
    // returns.
    const std::vector<std::string> arguments = vren::commandArguments(argc, argv);
    const std::vector<std::string_view> words(arguments.begin(), arguments.end());
    try {
        return runTool(words);
    } catch (const ToolError& e) {
        std::cerr << "vren-image: " << e.what() << "\n";
        return kFault;
    } catch (const std::exception& e) {
        std::cerr << "vren-image: " << e.what() << "\n";
        return kFault;
    }
}
