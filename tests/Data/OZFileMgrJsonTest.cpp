/*
 * Checks that JSON saved through the file manager comes back the same, and that loading copes with
 * damaged, missing or hostile files. A path names a family of files: the binary form, the text
 * form and a backup of each, and the save flag picks the form written. Loading tries them in an
 * order that depends on which exist and can be read, so many tests save several versions, damage
 * the newest and look at which number comes back. Failed loads must leave the caller's value
 * untouched, and the captured log shows how often a problem was reported.
 */
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Data/OZBinaryJson.h"
#include "Code/Data/OZJsonDoc.h"
#include "Code/Data/OZJsonFile.h"
#include "Code/Data/OZSafeFile.h"

#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using oztest::ParseJsonText;

// Uses EXPECT because the fatal ASSERT macros need a function returning void; after a failed
// encode the caller still gets whatever bytes were produced.
std::string Encode(const Json::Value& root)
{
    std::string bytes;
    EXPECT_TRUE(OZBinaryJson::Encode(root, bytes));
    return bytes;
}

// Writes the value low byte first over four bytes that must already exist, since it does not grow
// the string. For example 1500, or 0x5DC, becomes DC 05 00 00.
void PutU32(std::string& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
    }
}

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// The document classes reach the file manager through the global, so it is set for every test. No
// search path is added; the tests pass full paths below mDir.
class OZFileMgrJson : public ::testing::Test {
protected:
    void SetUp() override { gpFileMgr = &mFiles; }
    void TearDown() override { gpFileMgr = nullptr; }

    OZFileMgr mFiles;
    oztest::TempDir mDir;
};

} // namespace

TEST_F(OZFileMgrJson, BinarySaveWritesOnlyTheBinaryFile)
{
    ASSERT_TRUE(oztest::WriteFile(mDir / "Options.json", R"({"Text": true})"));
    Json::Value root;
    root["A"] = 1;
    ASSERT_TRUE(mFiles.SaveJson(mDir / "Options.json", root, 1));
    // The length is given because the data holds zero bytes, and a string built from the bare
    // literal would stop at the first one. Comparing the whole file fixes the format byte for
    // byte, so a change to the encoder that old saves could not survive shows up here.
    const std::string expected(
        "\x00\x00\x80\x3F\x16\x00\x00\x00\x00\x01\x00\x00\x00\xCC\xF6\x0B\xC4\x02\x01\x00\x00\x00"
        "\x01\x00\x00\x00\xCC\xF6\x0B\xC4\x02\x00\x00\x00\x41\x00",
        36);
    EXPECT_EQ(oztest::ReadFile(mDir / "Options.ozbin"), expected);
    EXPECT_EQ(oztest::ReadFile(mDir / "Options.json"), R"({"Text": true})");
    // The new file is written under a temporary name and renamed, so a finished save leaves no
    // temporary file.
    EXPECT_FALSE(Exists(mDir / "Options.ozbin.tmp"));
    // The path without an extension names the same files.
    Json::Value back;
    ASSERT_TRUE(mFiles.LoadJson(mDir / "Options", back));
    EXPECT_EQ(back, root);
}

TEST_F(OZFileMgrJson, BinaryFormIsPreferredWhateverTheFlag)
{
    ASSERT_TRUE(mFiles.SaveJson(mDir / "Data.json", ParseJsonText(R"({"From": "binary"})"), 1));
    // Written directly and after the binary file, so the text is the newer of the two and the
    // binary one still has to win. Saving the text through SaveJson would take the binary file
    // away.
    ASSERT_TRUE(oztest::WriteFile(mDir / "Data.json", R"({"From": "text"})"));
    for (int flags : {0, 1}) {
        Json::Value root;
        ASSERT_TRUE(mFiles.LoadJson(mDir / "Data.json", root, flags));
        EXPECT_EQ(root["From"], Json::Value("binary"));
    }
    ASSERT_TRUE(oztest::WriteFile(mDir / "Only.json", "// comments are allowed\n{\"From\": /* here too */ \"text\"}"));
    Json::Value text;
    ASSERT_TRUE(mFiles.LoadJson(mDir / "Only.json", text));
    EXPECT_EQ(text["From"], Json::Value("text"));
}

TEST_F(OZFileMgrJson, TextSaveIsStyledJson)
{
    ASSERT_TRUE(
        mFiles.SaveJson(mDir / "Manifest.json", ParseJsonText(R"({"files": [{"path": "a"}], "version": 2})"), 0));
    EXPECT_FALSE(Exists(mDir / "Manifest.ozbin"));
    const std::string text = oztest::ReadFile(mDir / "Manifest.json");
    // A line break shows that the text is laid out for reading rather than packed on one line; its
    // contents are compared after parsing.
    EXPECT_NE(text.find("\n"), std::string::npos);
    EXPECT_EQ(ParseJsonText(text), ParseJsonText(R"({"files": [{"path": "a"}], "version": 2})"));
}

TEST_F(OZFileMgrJson, MissingAndUnreadableFilesLeaveTheRootAlone)
{
    oztest::LogCapture log;
    // A recognisable value that any write to the root would replace, even one that merely clears
    // it.
    Json::Value root("untouched");
    EXPECT_FALSE(mFiles.LoadJson(mDir / "Missing.json", root));
    EXPECT_EQ(root, Json::Value("untouched"));
    // A missing file is an ordinary result and logs nothing, unlike a file that exists but cannot
    // be read.
    EXPECT_TRUE(log.Lines().empty());

    // The brackets balance, so the text is valid JSON and the nesting depth alone can make the
    // load fail.
    std::string deep(1200, '[');
    deep += std::string(1200, ']');
    struct Case {
        const char* name;
        std::string text;
    };
    // A trailing comma is refused although comments are accepted, and an empty file counts as
    // unreadable, not as missing, so it logs a line.
    for (const Case& c :
         {Case{"Syntax", R"({"A": )"}, Case{"Trailing", R"({"A": 1,})"}, Case{"Deep", deep}, Case{"Empty", ""}}) {
        log.Clear();
        const std::string path = mDir / (std::string(c.name) + ".json");
        ASSERT_TRUE(oztest::WriteFile(path, c.text));
        EXPECT_FALSE(mFiles.LoadJson(path, root)) << c.name;
        EXPECT_EQ(root, Json::Value("untouched")) << c.name;
        EXPECT_EQ(log.Lines().size(), 1u) << c.name;
        EXPECT_TRUE(log.Contains(path)) << c.name;
    }
}

TEST_F(OZFileMgrJson, CorruptBinaryFilesAreNotRead)
{
    // Mixes arrays, objects, text, whole and fractional numbers and a boolean, so the cuts below
    // fall inside different kinds of value.
    const std::string good = Encode(ParseJsonText(R"({"A": [1, "Hi", {"B": true}], "C": 2.5})"));
    // The table's offset is stored low byte first at byte 4. The document is far shorter than 256
    // bytes, so the low byte is the whole offset.
    const uint32_t table = static_cast<unsigned char>(good[4]);
    std::vector<std::pair<std::string, std::string>> cases;
    // Every proper prefix is tried, from the empty file to one lacking just its last byte, so each
    // read has to check how much data is left.
    for (size_t size = 0; size < good.size(); ++size) {
        cases.emplace_back("truncated to " + std::to_string(size), good.substr(0, size));
    }
    // Works on a copy, so each case has a single wrong field in an otherwise good file.
    auto patched = [&good](size_t offset, uint32_t value) {
        std::string bytes = good;
        PutU32(bytes, offset, value);
        return bytes;
    };
    cases.emplace_back("table offset past the end", patched(4, 0x00FFFFFFu));
    // The root's count sits at byte 9 and its first key's id follows at 13. A huge count has to be
    // checked against the bytes that remain before anything is sized by it.
    cases.emplace_back("count 0x7FFFFFFF", patched(9, 0x7FFFFFFFu));
    cases.emplace_back("table count 0x7FFFFFFF", patched(table, 0x7FFFFFFFu));
    cases.emplace_back("length 0xFFFFFFFF", patched(table + 8, 0xFFFFFFFFu));
    cases.emplace_back("missing id", patched(13, 0x01020304u));
    cases.emplace_back("header word", patched(0, 0));
    std::string deep("\x00\x00\x80\x3F\x00\x00\x00\x00", 8);
    // The loop includes its upper bound, so it opens kMaxDepth + 1 levels of five bytes each, one
    // more than the reader accepts.
    for (int i = 0; i <= OZBinaryJson::kMaxDepth; ++i) {
        deep.append("\x01\x01\x00\x00\x00", 5);
    }
    deep.push_back('\x07');
    // The table starts where the values end, and the four zero bytes added next give it a count of
    // 0. The file is complete that way, and its depth is left as the reason to refuse it.
    PutU32(deep, 4, static_cast<uint32_t>(deep.size()));
    deep.append(4, '\0');
    cases.emplace_back("deep nesting", deep);

    oztest::LogCapture log;
    for (const auto& c : cases) {
        log.Clear();
        const std::string path = mDir / "Save.ozbin";
        ASSERT_TRUE(oztest::WriteFile(path, c.second));
        Json::Value root("untouched");
        EXPECT_FALSE(mFiles.LoadJson(path, root)) << c.first;
        EXPECT_EQ(root, Json::Value("untouched")) << c.first;
        // One line per load, even though the reader goes on to look for other forms; none exists
        // here, because the file is written directly and has no backup or text beside it.
        EXPECT_EQ(log.Lines().size(), 1u) << c.first;
        EXPECT_TRUE(log.Contains("Save.ozbin")) << c.first;
    }

    // With a text sibling, the text is read instead.
    ASSERT_TRUE(oztest::WriteFile(mDir / "Save.json", R"({"From": "text"})"));
    Json::Value root;
    // The last broken file is still in place, so this load has to pass over it.
    EXPECT_TRUE(mFiles.LoadJson(mDir / "Save.json", root));
    EXPECT_EQ(root["From"], Json::Value("text"));
}

TEST_F(OZFileMgrJson, DamagedSaveFallsBackToThePreviousOne)
{
    const std::string path = mDir / "PlayerData";
    ASSERT_TRUE(mFiles.SaveJson(path, ParseJsonText(R"({"XP": 1})"), 1));
    // The first save has no earlier file to keep.
    EXPECT_FALSE(Exists(mDir / "PlayerData.ozbin.bak"));
    ASSERT_TRUE(mFiles.SaveJson(path, ParseJsonText(R"({"XP": 2})"), 1));
    ASSERT_TRUE(Exists(mDir / "PlayerData.ozbin.bak"));

    Json::Value root;
    ASSERT_TRUE(mFiles.LoadJson(path, root));
    EXPECT_EQ(root["XP"], Json::Value(2));

    // The newest file is cut short: the previous save is read.
    const std::string bytes = oztest::ReadFile(mDir / "PlayerData.ozbin");
    // One byte short is enough: the reader must refuse the file rather than return the part it
    // could decode.
    ASSERT_TRUE(oztest::WriteFile(mDir / "PlayerData.ozbin", bytes.substr(0, bytes.size() - 1)));
    oztest::LogCapture log;
    Json::Value previous;
    ASSERT_TRUE(mFiles.LoadJson(path, previous));
    EXPECT_EQ(previous["XP"], Json::Value(1));
    EXPECT_EQ(log.Lines().size(), 1u);

    // A save stopped between keeping the backup and putting the new file in
    // place (where hard links are refused) leaves only the backup: it is read.
    ASSERT_EQ(unlink((mDir / "PlayerData.ozbin").c_str()), 0);
    Json::Value backup;
    // With the main file gone there is nothing damaged to fall back from, so the loader has to
    // look for the backup by itself.
    ASSERT_TRUE(mFiles.LoadJson(path, backup));
    EXPECT_EQ(backup["XP"], Json::Value(1));
}

TEST_F(OZFileMgrJson, InterruptedSaveKeepsThePreviousFile)
{
    const std::string path = mDir / "GameStats.json";
    ASSERT_TRUE(mFiles.SaveJson(path, ParseJsonText(R"({"Coins": 5})"), 1));

    // Returning false from the hook stops the save just before the rename. The hook outlives this
    // test, so the old one is put back; the checks in between are EXPECT because an ASSERT would
    // return early and leave it set for later tests.
    OZSafeFile::BeforeRenameHook old = OZSafeFile::SetBeforeRenameHook([](const OZString&) { return false; });
    oztest::LogCapture log;
    EXPECT_FALSE(mFiles.SaveJson(path, ParseJsonText(R"({"Coins": 6})"), 1));
    EXPECT_TRUE(log.Contains("interrupted"));
    OZSafeFile::SetBeforeRenameHook(old);

    Json::Value root;
    ASSERT_TRUE(mFiles.LoadJson(path, root));
    EXPECT_EQ(root["Coins"], Json::Value(5));

    // The next save goes through over the leftover temporary file.
    ASSERT_TRUE(mFiles.SaveJson(path, ParseJsonText(R"({"Coins": 7})"), 1));
    // The root still holds the earlier document, so this also shows that a successful load
    // replaces it.
    ASSERT_TRUE(mFiles.LoadJson(path, root));
    EXPECT_EQ(root["Coins"], Json::Value(7));
    EXPECT_FALSE(Exists(mDir / "GameStats.ozbin.tmp"));
}

TEST_F(OZFileMgrJson, FailedSavesAreReported)
{
    const std::string path = mDir / "Options.json";
    ASSERT_TRUE(mFiles.SaveJson(path, ParseJsonText(R"({"Volume": 1})"), 1));
    const std::string before = oztest::ReadFile(mDir / "Options.ozbin");

    // "costarring" and "liquid" share one id: the save is refused.
    oztest::LogCapture log;
    // The binary form refers to text by its id, so two texts with one id could not be told apart
    // when read back. The whole save is refused, and the existing file keeps its bytes.
    EXPECT_FALSE(mFiles.SaveJson(path, ParseJsonText(R"({"a": "costarring", "b": "liquid"})"), 1));
    EXPECT_TRUE(log.Contains("share one id"));
    EXPECT_EQ(oztest::ReadFile(mDir / "Options.ozbin"), before);

    // A folder that does not exist.
    log.Clear();
    // Saving does not create missing folders, and the failure is reported once, not at each step
    // that it stops.
    EXPECT_FALSE(mFiles.SaveJson(mDir / "NoFolder/Options.json", ParseJsonText(R"({"Volume": 1})"), 1));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(OZFileMgrJson, Documents)
{
    OZJsonDoc doc;
    doc.GetRoot()["Name"] = "Zed";
    ASSERT_TRUE(doc.Save(mDir / "Doc.json", 1));

    OZJsonFile file;
    EXPECT_TRUE(file.GetRoot().isNull());
    EXPECT_TRUE(file.GetName().empty());
    ASSERT_TRUE(file.Load(mDir / "Doc.json"));
    EXPECT_EQ(file.GetRoot()["Name"], Json::Value("Zed"));
    // A failed load keeps the document read earlier, so a caller has to check the result to know
    // whether the root is current.
    EXPECT_FALSE(file.Load(mDir / "Missing.json"));
    EXPECT_EQ(file.GetRoot()["Name"], Json::Value("Zed"));

    OZJsonFile wrapped(Json::Value(3), "Member");
    EXPECT_EQ(wrapped.GetRoot(), Json::Value(3));
    EXPECT_EQ(wrapped.GetName(), "Member");

    // The file exists and loaded a moment ago, so the missing manager is the one reason for both
    // failures. Each call logs a line of its own, hence two.
    gpFileMgr = nullptr;
    oztest::LogCapture log;
    EXPECT_FALSE(doc.Save(mDir / "Doc.json", 1));
    EXPECT_FALSE(file.Load(mDir / "Doc.json"));
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(OZFileMgrJson, DamagedBinarySaveFallsBackToItsBackupBeforeAnOlderText)
{
    const std::string path = mDir / "PlayerData";
    ASSERT_TRUE(oztest::WriteFile(mDir / "PlayerData.json", R"({"XP": 0})"));
    // After both saves the binary file holds 2, its backup 1 and the text 0, so the number that
    // comes back tells which file was read.
    ASSERT_TRUE(mFiles.SaveJson(path, ParseJsonText(R"({"XP": 1})"), 1));
    ASSERT_TRUE(mFiles.SaveJson(path, ParseJsonText(R"({"XP": 2})"), 1));
    const std::string bytes = oztest::ReadFile(mDir / "PlayerData.ozbin");
    ASSERT_TRUE(oztest::WriteFile(mDir / "PlayerData.ozbin", bytes.substr(0, bytes.size() - 1)));

    // The newest readable save is the binary backup, not the older text.
    oztest::LogCapture log;
    Json::Value root;
    ASSERT_TRUE(mFiles.LoadJson(path, root));
    EXPECT_EQ(root["XP"], Json::Value(1));
    EXPECT_EQ(log.Lines().size(), 1u);

    // With the backup damaged too, the text is next.
    ASSERT_TRUE(oztest::WriteFile(mDir / "PlayerData.ozbin.bak", "damaged"));
    // The order when the binary file exists but is damaged is therefore binary, binary backup,
    // text.
    ASSERT_TRUE(mFiles.LoadJson(path, root));
    EXPECT_EQ(root["XP"], Json::Value(0));
}

TEST_F(OZFileMgrJson, ATextSaveAfterBinaryOnesIsTheOneThatLoads)
{
    const std::string path = mDir / "Manifest.json";
    ASSERT_TRUE(mFiles.SaveJson(path, ParseJsonText(R"({"Version": 1})"), 1));
    ASSERT_TRUE(mFiles.SaveJson(path, ParseJsonText(R"({"Version": 2})"), 1));
    ASSERT_TRUE(Exists(mDir / "Manifest.ozbin.bak"));
    // The text save has to take the binary file out of the way; since binary is preferred, a
    // leftover one would hide version 3.
    ASSERT_TRUE(mFiles.SaveJson(path, ParseJsonText(R"({"Version": 3})"), 0));
    EXPECT_FALSE(Exists(mDir / "Manifest.ozbin"));

    // The binary backup is older than the text save and is not read in its place.
    Json::Value root;
    // This differs from the damaged case: when the binary file is absent rather than broken, the
    // text comes before the binary backup.
    ASSERT_TRUE(mFiles.LoadJson(path, root));
    EXPECT_EQ(root["Version"], Json::Value(3));

    // A binary save after text leaves the text (it never loads first).
    ASSERT_TRUE(mFiles.SaveJson(path, ParseJsonText(R"({"Version": 4})"), 1));
    EXPECT_TRUE(Exists(mDir / "Manifest.json"));
    ASSERT_TRUE(mFiles.LoadJson(path, root));
    EXPECT_EQ(root["Version"], Json::Value(4));
    ASSERT_TRUE(mFiles.SaveJson(path, ParseJsonText(R"({"Version": 5})"), 0));
    ASSERT_TRUE(mFiles.LoadJson(path, root));
    EXPECT_EQ(root["Version"], Json::Value(5));

    // Only when every newer file is damaged does an older backup stand in.
    ASSERT_TRUE(oztest::WriteFile(mDir / "Manifest.json", "{"));
    ASSERT_TRUE(oztest::WriteFile(mDir / "Manifest.json.bak", "{"));
    oztest::LogCapture log;
    // Both text files are broken, so 4 can come only from the binary side. The text save of
    // version 5 must therefore have kept the binary file as a backup instead of deleting it.
    ASSERT_TRUE(mFiles.LoadJson(path, root));
    EXPECT_EQ(root["Version"], Json::Value(4));
}

TEST_F(OZFileMgrJson, TheDeepestTreeTheReadersLoadSavesInBothFormsAndOneLevelMoreIsRefused)
{
    // Arrays and objects, nested exactly as deep as the readers load, then one more.
    auto nest = [](int levels, bool objects) {
        // Each step indexes a null value, which the JSON library turns into an array or object,
        // and moves into the new child. Two levels of arrays give [[1]]; the number inside is not
        // counted as a level.
        Json::Value root;
        Json::Value* cursor = &root;
        for (int i = 0; i < levels; ++i) {
            cursor = objects ? &(*cursor)["a"] : &(*cursor)[0];
        }
        *cursor = 1;
        return root;
    };
    oztest::LogCapture log;
    for (bool objects : {false, true}) {
        for (int binary : {0, 1}) {
            // A separate name for each of the four combinations, so no run loads or backs up a
            // file from another.
            const std::string name = std::string(objects ? "Objects" : "Arrays") + (binary ? "Binary" : "Text");
            // Saving and loading have to share one limit. If the writer accepted more than the
            // readers, a save would succeed and then could not be loaded.
            const Json::Value deepest = nest(OZBinaryJson::kMaxDepth, objects);
            ASSERT_TRUE(mFiles.SaveJson(mDir / name, deepest, binary)) << name;
            Json::Value back;
            ASSERT_TRUE(mFiles.LoadJson(mDir / name, back)) << name;
            EXPECT_EQ(back, deepest) << name;

            log.Clear();
            // Taken after the good save, to show that the refused one leaves the file's bytes as
            // they were.
            const std::string before = oztest::ReadFile(mDir / (name + (binary ? ".ozbin" : ".json")));
            EXPECT_FALSE(mFiles.SaveJson(mDir / name, nest(OZBinaryJson::kMaxDepth + 1, objects), binary)) << name;
            EXPECT_TRUE(log.Contains("nested too deeply")) << name;
            EXPECT_EQ(oztest::ReadFile(mDir / (name + (binary ? ".ozbin" : ".json"))), before) << name;
        }
    }
}

TEST_F(OZFileMgrJson, AReferenceBombIsRefusedWithOneLine)
{
    // A binary file of 1 MB whose one text is referenced 1,500 times: it would
    // build 1.5 GB. The load refuses it and goes on to the text form.
    const std::string text(size_t(1) << 20, 'x');
    const uint32_t id = OZBinaryJson::TextId(text.data(), text.size());
    std::string bytes("\x00\x00\x80\x3F\x00\x00\x00\x00\x01", 9);
    // Makes room for the count at bytes 9 to 12, because PutU32 only overwrites. The references
    // follow at 13.
    bytes.resize(13);
    PutU32(bytes, 9, 1500);
    for (int i = 0; i < 1500; ++i) {
        // Each reference takes five bytes, a tag and the id, so 1500 of them end at 13 + 7500 =
        // 7513, where the table begins.
        bytes.push_back('\x06');
        bytes.resize(bytes.size() + 4);
        PutU32(bytes, bytes.size() - 4, id);
    }
    const size_t table = bytes.size();
    // The offset was left at zero above because the table's place is known only now.
    PutU32(bytes, 4, static_cast<uint32_t>(table));
    bytes.resize(table + 12);
    PutU32(bytes, table, 1);
    PutU32(bytes, table + 4, id);
    // The stored length counts the closing zero byte appended after the text, so it is 1048577 for
    // 1048576 characters. All counts and lengths in the file are truthful, and only the total
    // decoded size gives a reason to refuse it.
    PutU32(bytes, table + 8, static_cast<uint32_t>(text.size() + 1));
    bytes += text;
    bytes.push_back('\0');
    ASSERT_TRUE(oztest::WriteFile(mDir / "Bomb.ozbin", bytes));
    ASSERT_TRUE(oztest::WriteFile(mDir / "Bomb.json", R"({"From": "text"})"));

    oztest::LogCapture log;
    Json::Value root;
    ASSERT_TRUE(mFiles.LoadJson(mDir / "Bomb.json", root));
    EXPECT_EQ(root["From"], Json::Value("text"));
    // The refusal ends the decoding, so there is one line and not one for each remaining
    // reference.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Bomb.ozbin"));
    EXPECT_TRUE(log.Contains("decoded size past the limit"));
}

TEST_F(OZFileMgrJson, AFolderAtASavePathIsReportedAsAFolderAndItsBackupIsRead)
{
    // Within the save folder (its own reader, no link followed) and elsewhere.
    const OZPlatformSettings saved = gPlatformSettings;
    for (bool inSaveFolder : {true, false}) {
        SCOPED_TRACE(inSaveFolder ? "in the save folder" : "elsewhere");
        // A new folder for each pass, so the backup written in the first pass cannot be found in
        // the second.
        oztest::TempDir dir;
        // An empty documents folder puts the second pass outside the save folder.
        gPlatformSettings.mDocumentsFolder = inSaveFolder ? dir.Path() : std::string();
        const std::string path = dir / "PlayerData";
        ASSERT_EQ(mkdir((dir / "PlayerData.ozbin").c_str(), 0700), 0);

        // Nothing else: the neutral result, one line that says it is a folder.
        oztest::LogCapture log;
        Json::Value root("untouched");
        EXPECT_FALSE(mFiles.LoadJson(path, root));
        EXPECT_EQ(root, Json::Value("untouched"));
        ASSERT_EQ(log.Lines().size(), 1u);
        // The division operator binds tighter than the plus, so the path is joined to the literal
        // first and the opening quote is put in front of the result.
        EXPECT_TRUE(log.Contains("\"" + dir / "PlayerData.ozbin\" is a folder, not a file"));
        EXPECT_FALSE(log.Contains("damaged"));

        // With the previous save beside it, that is read, as for a damaged file.
        ASSERT_TRUE(oztest::WriteFile(dir / "PlayerData.ozbin.bak", Encode(ParseJsonText(R"({"XP": 3})"))));
        log.Clear();
        EXPECT_TRUE(mFiles.LoadJson(path, root));
        EXPECT_EQ(root["XP"], Json::Value(3));
        // The folder is still reported when the backup loads, so a caller that gets data also
        // leaves a trace of the problem.
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("is a folder, not a file"));
    }
    gPlatformSettings = saved;
}
