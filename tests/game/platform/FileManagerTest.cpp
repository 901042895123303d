// The on-disk encodings byte for byte, their round trips, every read failure, paths, and
// the write that never leaves a partial file behind.

#include <sys/stat.h>

#include <fstream>

#include "Platform/FileManagerNull.h"
#include "Platform/Native/FileManagerNativeBinary.h"
#include "Platform/Native/FileManagerNativeText.h"
#include "Platform/Native/FileManagerObfuscator.h"
#include "ServiceFixture.h"
#include "support/DiskFull.h"

using namespace Platform;
using namespace Platform::Native;
using platformtest::ServiceTest;

namespace {

// Spells each byte as two upper-case digits with one space between bytes, the same form as the
// tables below, so the strings can be compared directly. "abc" gives "61 62 63", and no bytes give
// an empty string.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (char ch : bytes) {
        // Where plain char is signed, a byte such as C3 is negative, and the shift would index
        // before the digit table.
        const auto b = static_cast<unsigned char>(ch);
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Reverses Hex. The step of three covers two digits and their separator, and the test on i + 1
// lets in a last pair with no space after it: "61 62" has length 5, so pairs are read at 0 and 3.
// An empty string gives no bytes.
std::string Unhex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 3)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// A row holds a function that makes the manager, not the manager itself, because the table is
// built during static initialization, before the fixture has set anything up.
struct VectorCase {
    const char* name;
    std::shared_ptr<FileManager> (*make)();
    std::string text;
    std::string hex;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages
// instead of a raw dump of the struct.
void PrintTo(const VectorCase& c, std::ostream* os) {
    *os << c.name;
}

// Returning the base pointer gives each instantiation the same signature, so they all fit the
// function pointer in the tables.
template <class T>
std::shared_ptr<FileManager> Make() {
    return std::make_shared<T>();
}

// Mixes UTF-8 sequences of one to four bytes; the last character also takes a surrogate pair in
// UTF-16.
const std::string NON_ASCII = "Grüße, 東京 🎵";

const VectorCase VECTORS[] = {
    {"TextAbc", Make<FileManagerNativeText>, "abc", "61 62 63"},
    {"TextEmpty", Make<FileManagerNativeText>, "", ""},
    {"BinaryAbc", Make<FileManagerNativeBinary>, "abc", "03 00 00 00 61 62 63"},
    {"BinaryEmpty", Make<FileManagerNativeBinary>, "", "00 00 00 00"},
    {"BinaryCountsUtf8Bytes", Make<FileManagerNativeBinary>, "é", "02 00 00 00 C3 A9"},
    {"ObfuscatedAbc", Make<FileManagerObfuscator>, "abc",
     "10 00 00 00 00 41 00 47 00 45 00 41 00 59 00 67 00 42 00 6A"},
    {"ObfuscatedEmpty", Make<FileManagerObfuscator>, "", "00 00 00 00"},
    // "é" is 00 E9 in UTF-16 BE, Base64 "AOk=": four characters, eight bytes.
    {"ObfuscatedCountsBase64Bytes", Make<FileManagerObfuscator>, "é",
     "08 00 00 00 00 41 00 4F 00 6B 00 3D"},
};

class Encodings : public ServiceTest, public ::testing::WithParamInterface<VectorCase> {};

// Comparing the bytes on disk as well as the text read back catches a format change made alike in
// writer and reader, which a round trip would pass and which would make older saves unreadable.
TEST_P(Encodings, WriteGivesTheExactBytesAndReadsBack) {
    auto files = GetParam().make();
    files->Write("file.dat", GetParam().text);
    EXPECT_EQ(Hex(ReadBytes(InData("file.dat"))), GetParam().hex);
    EXPECT_EQ(files->Read("file.dat"), GetParam().text);
    EXPECT_TRUE(engineLog->texts.empty());
}

INSTANTIATE_TEST_SUITE_P(Vectors, Encodings, ::testing::ValuesIn(VECTORS),
                         [](const auto& p) { return std::string(p.param.name); });

class RoundTrip : public ServiceTest,
                  public ::testing::WithParamInterface<std::shared_ptr<FileManager> (*)()> {};

TEST_P(RoundTrip, NonAsciiAndJsonTextsComeBackUnchanged) {
    auto files = GetParam()();
    // The texts cover multi-byte characters, quotes with line breaks, and a length that does not
    // fit one byte: 5000 is 1388 in hex.
    for (const std::string& text :
         {NON_ASCII, std::string("{\n    \"levelUnlocked\": 20\n}"), std::string(5000, 'x')}) {
        files->Write("round.dat", text);
        EXPECT_EQ(files->Read("round.dat"), text);
    }
}

INSTANTIATE_TEST_SUITE_P(AllNative, RoundTrip,
                         ::testing::Values(Make<FileManagerNativeText>,
                                           Make<FileManagerNativeBinary>,
                                           Make<FileManagerObfuscator>));

using FileManagerTest = ServiceTest;

// The header promises 255 bytes and three follow. Reading accepts that without a warning, unlike a
// header that is itself cut short, which BAD_FILES lists as a failure.
TEST_F(FileManagerTest, BinaryLengthLargerThanTheDataReadsTheRemainder) {
    FileManagerNativeBinary files;
    WriteBytes(InData("short.dat"), Unhex("FF 00 00 00 61 62 63"));
    EXPECT_EQ(files.Read("short.dat"), "abc");
    EXPECT_TRUE(engineLog->texts.empty());
}

TEST_F(FileManagerTest, BinaryInvalidUtf8ReadsAsReplacementCharacters) {
    FileManagerNativeBinary files;
    WriteBytes(InData("bad.dat"), Unhex("03 00 00 00 61 FF 63"));
    // The literal is split because a hex escape takes as many hex digits as follow, and the "c"
    // would be read as part of \xBD.
    EXPECT_EQ(files.Read("bad.dat"),
              "a\xEF\xBF\xBD"
              "c");
}

// The marks stand for UTF-8, UTF-16 big-endian and UTF-16 little-endian. The mark selects the
// decoding and is left out of the text.
TEST_F(FileManagerTest, TextReadHonoursAByteOrderMark) {
    FileManagerNativeText files;
    const std::pair<const char*, const char*> cases[] = {{"EF BB BF 61 62", "ab"},
                                                         {"FE FF 00 61 00 62", "ab"},
                                                         {"FF FE 61 00 62 00", "ab"},
                                                         {"61 62", "ab"}};
    for (auto [hex, text] : cases) {
        WriteBytes(InData("bom.txt"), Unhex(hex));
        EXPECT_EQ(files.Read("bom.txt"), text) << hex;
    }
}

struct BadFile {
    const char* name;
    std::shared_ptr<FileManager> (*make)();
    const char* hex;  // nullptr: no file at all
};

void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

// The negative length is -1 as a signed 32-bit number. 2A is an asterisk, outside the Base64
// alphabet, and the bad padding row spells "A=A", with the padding in the middle.
const BadFile BAD_FILES[] = {
    {"TextMissing", Make<FileManagerNativeText>, nullptr},
    {"BinaryMissing", Make<FileManagerNativeBinary>, nullptr},
    {"BinaryShorterThanItsLength", Make<FileManagerNativeBinary>, "03 00 00"},
    {"BinaryEmptyFile", Make<FileManagerNativeBinary>, ""},
    {"BinaryNegativeLength", Make<FileManagerNativeBinary>, "FF FF FF FF 61"},
    {"ObfuscatedNotBase64", Make<FileManagerObfuscator>, "04 00 00 00 00 2A 00 2A"},
    {"ObfuscatedBadPadding", Make<FileManagerObfuscator>, "06 00 00 00 00 41 00 3D 00 41"},
    {"ObfuscatedShort", Make<FileManagerObfuscator>, "10"},
};

class ReadFailures : public ServiceTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(ReadFailures, GiveNoTextAndALoadGameWarning) {
    auto files = GetParam().make();
    // A null hex leaves the file missing, while an empty string creates a file of zero bytes; both
    // are failures, but different ones.
    if (GetParam().hex) WriteBytes(InData("save.dat"), Unhex(GetParam().hex));
    EXPECT_EQ(files->Read("save.dat"), std::nullopt);
    // Asserted, not expected, because the message on the next line indexes the first warning.
    ASSERT_EQ(EngineLines("Warning").size(), 1u);
    EXPECT_TRUE(EngineLogHas("Warning", "Load Game: ")) << EngineLines("Warning")[0];
}

INSTANTIATE_TEST_SUITE_P(Bad, ReadFailures, ::testing::ValuesIn(BAD_FILES),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(FileManagerTest, AbsolutePathsAreUsedUnchanged) {
    FileManagerNativeBinary files;
    std::string elsewhere = ::testing::TempDir() + "rondo-platform/elsewhere-absolute.dat";
    // A file left by an earlier run would make the first Exists check fail.
    std::filesystem::remove(elsewhere);
    EXPECT_FALSE(files.Exists(elsewhere));
    files.Write(elsewhere, "abc");
    EXPECT_TRUE(files.Exists(elsewhere));
    EXPECT_EQ(Hex(ReadBytes(elsewhere)), "03 00 00 00 61 62 63");
    EXPECT_EQ(files.Read(elsewhere), "abc");
    // Without its leading slash the path is relative, so this looks where the file would land if
    // the data folder were put in front of it.
    EXPECT_FALSE(std::filesystem::exists(InData(elsewhere.substr(1))));
    files.Delete(elsewhere);
    EXPECT_FALSE(std::filesystem::exists(elsewhere));
}

TEST_F(FileManagerTest, CombineJoinsAsPathsDo) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"/data", "a.dat", "/data/a.dat"},
        {"/data/", "a.dat", "/data/a.dat"},
        {"/data", "/abs/a.dat", "/abs/a.dat"},
        {"", "a.dat", "a.dat"},
        {"/data", "", "/data"},
        {"/data", "sub/a.dat", "/data/sub/a.dat"},
    };
    for (auto [a, b, joined] : cases)
        EXPECT_EQ(FileManager::Combine(a, b), joined) << a << " + " << b;
}

TEST_F(FileManagerTest, NullManagerStoresNothingAndReadsEmpty) {
    FileManagerNull files;
    files.Write("Settings.dat", "{\"muted\":true}");
    EXPECT_FALSE(files.Exists("Settings.dat"));
    // Empty text, not nullopt: to a caller this read succeeded, whereas the native managers report
    // a missing file as nullopt with a warning.
    EXPECT_EQ(files.Read("Settings.dat"), "");
    EXPECT_FALSE(std::filesystem::exists(InData("Settings.dat")));
}

TEST_F(FileManagerTest, FailedWriteKeepsTheOldFileAndWarns) {
    FileManagerNativeBinary files;
    files.Write("keep.dat", "old progress");
    {
        // The simulated full disk lasts until the end of this block, so the checks below run under
        // normal conditions.
        testsupport::DiskFull full;
        files.Write("keep.dat", "new progress");
    }
    EXPECT_EQ(files.Read("keep.dat"), "old progress");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(InData("")), {}), 1)
        << "the temporary file of the failed write is gone";
    EXPECT_TRUE(EngineLogHas("Warning", "Save Game: "));
}

TEST_F(FileManagerTest, WriteIntoAMissingFolderWarnsAndCreatesNothing) {
    FileManagerNativeText files;
    files.Write("no/such/folder/file.dat", "x");
    EXPECT_TRUE(EngineLogHas("Warning", "Save Game: "));
    EXPECT_FALSE(files.Exists("no/such/folder/file.dat"));
}

TEST_F(FileManagerTest, WriteReplacesAndLeavesNoTemporaryFile) {
    FileManagerObfuscator files;
    files.Write("p.dat", "first, longer text");
    // The second text is shorter on purpose: writing over the old file without truncating it would
    // leave the old tail behind.
    files.Write("p.dat", "second");
    EXPECT_EQ(files.Read("p.dat"), "second");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(InData("")), {}), 1)
        << "only p.dat is left in the data folder";
}

// Links planted in the data folder, pointing at a file outside it: the game never reads that
// file through them, and a save replaces the link instead of writing through it.
TEST_F(FileManagerTest, LinksPlantedInTheDataFolderAreNeverFollowedOut) {
    struct Case {
        const char* name;
        const char* link;  // where the link is planted, in the data folder
        const char* file;  // what the game reads and writes
    };
    const Case cases[] = {
        {"the save file itself", "Settings.dat", "Settings.dat"},
        {"the old temporary name", "Settings.dat.tmp", "Settings.dat"},
        {"a cloud copy", "CloudStoreLocal/Progression.dat", "CloudStoreLocal/Progression.dat"},
        {"a folder on the way", "CloudStoreLocal", "CloudStoreLocal/Progression.dat"},
    };
    const std::filesystem::path outside = testsupport::PerTestPath("rondo-outside");
    for (const Case& c : cases) {
        // Each case starts from an empty folder. remove_all deletes a link itself and does not
        // follow it, so the target outside is untouched here.
        std::filesystem::remove_all(DataPath());
        // Makes the folder that will hold the link. For the folder case that is the data folder
        // alone, which leaves the name CloudStoreLocal free for the link.
        std::filesystem::create_directories(std::filesystem::path(InData(c.link)).parent_path());
        std::filesystem::remove_all(outside);
        std::filesystem::create_directories(outside);
        FileManagerNativeText files;
        // It has the same file name as the game's file, so a path through the folder link would
        // resolve to exactly this file.
        const std::filesystem::path secret = outside / std::filesystem::path(c.file).filename();
        std::ofstream(secret) << "{\"secret\":1}";
        const bool folder = std::string(c.link) == "CloudStoreLocal";
        std::filesystem::create_symlink(folder ? outside : secret, InData(c.link));

        // With the link at the temporary name, Settings.dat does not exist yet, so there is no
        // read through a link to check.
        if (std::string(c.link) == c.file || folder) {
            EXPECT_EQ(files.Read(c.file), std::nullopt) << c.name << ": read through the link";
        }
        files.Write(c.file, "{\"muted\":true}");
        EXPECT_EQ(ReadBytes(secret.string()), "{\"secret\":1}") << c.name << ": written through";
        // In the folder case the link stands in the path's parent, so the test asks only that the
        // outside file is unchanged, not that the save can be read back.
        if (!folder) {
            EXPECT_EQ(files.Read(c.file), "{\"muted\":true}") << c.name;
        }
    }
}

}  // namespace
