/*
 * Checks how OZInfoSchema reads value descriptions from JSON and how OZInfoSchemaRegistry finds,
 * loads and keeps schemas by name. Lookups start at one schema and go up its super classes, and
 * the nearest description decides. Some tests go through the registry and the environment's schema
 * files; others call Load on a local schema with JSON text, which keeps the case in view. The
 * later tests feed in loops, bad names and odd documents, where reading has to end and leave a
 * usable result.
 */
#include "Code/Data/OZInfoSchema.h"

#include "Code/Data/OZValue.h"
#include "tests/Data/OZInfoTestEnv.h"

#include <json/json.h>

namespace {

using oztest::InfoTestEnv;

// Adds nothing to the environment; a class of its own gives these tests their suite name.
class OZInfoSchemaTest : public InfoTestEnv {};

using oztest::ParseJsonText;

TEST_F(OZInfoSchemaTest, DefaultsFollowTheNearestDescriptionUpTheChain)
{
    OZInfoSchema* unit = OZInfoSchemaRegistry::GetSchema("TestUnit");
    ASSERT_NE(unit, nullptr);
    OZInfoSchema* base = OZInfoSchemaRegistry::GetSchema("TestBase");
    ASSERT_EQ(unit->GetSuperClass(), base);

    // "Speed" is described again by TestUnit without a default: the base's 5 is hidden.
    EXPECT_TRUE(unit->HasValue("Speed"));
    // The search stops at the first description, with or without a default. HasValue therefore
    // says that a name is described, not that it has a default.
    EXPECT_EQ(unit->FindDefaultValue("Speed"), nullptr);
    ASSERT_NE(base->FindDefaultValue("Speed"), nullptr);
    EXPECT_EQ(base->FindDefaultValue("Speed")->AsInt(), 5);
    // A name only the base describes answers with the base's default.
    ASSERT_NE(unit->FindDefaultValue("Health"), nullptr);
    EXPECT_EQ(unit->FindDefaultValue("Health")->AsInt(), 10);
    // Comparing pointers shows that the base's description itself is returned, not a copy made for
    // TestUnit.
    EXPECT_EQ(unit->FindValueInfo("Health"), base->FindValueInfo("Health"));
    // Names nobody describes.
    EXPECT_FALSE(unit->HasValue("Nothing"));
    EXPECT_EQ(unit->FindValueInfo("Nothing"), nullptr);
    EXPECT_EQ(unit->FindDefaultValue("Nothing"), nullptr);
}

TEST_F(OZInfoSchemaTest, DefaultsAreTypedByTheirDescription)
{
    OZInfoSchema* base = OZInfoSchemaRegistry::GetSchema("TestBase");
    ASSERT_NE(base, nullptr);
    const OZValue* kind = base->FindDefaultValue("Kind");
    ASSERT_NE(kind, nullptr);
    // An enumeration's default is held as its number, here 4, so readers need no name lookup.
    EXPECT_EQ(kind->GetType(), OZValue::TypeInt);
    EXPECT_EQ(kind->AsInt(), 4);

    // A schema can be loaded straight from JSON without the registry, which lets the odd defaults
    // stand in the test itself.
    OZInfoSchema schema;
    schema.Load(ParseJsonText(R"({"Values": {
        "Tint": {"Type": "OZColor", "DefaultValue": [255, 0, 0]},
        "Missing": {"Type": "OZNoSuchClass", "DefaultValue": [1]},
        "Nothing": {"Type": "Int", "DefaultValue": null}}})"));
    const OZValue* tint = schema.FindDefaultValue("Tint");
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->GetType(), OZValue::TypeObject);
    EXPECT_EQ(tint->GetClassKey(), OZHashKey("OZColor"));
    // The class key checked just above says which class the object has, and the cast relies on it.
    // Three numbers are enough for a colour: alpha is filled in as 255.
    EXPECT_EQ(*static_cast<const OZColor*>(tint->GetObject()), OZColor(255, 0, 0, 255));
    // An unregistered class gives no default; a JSON null gives a none value.
    EXPECT_TRUE(schema.HasValue("Missing"));
    EXPECT_EQ(schema.FindDefaultValue("Missing"), nullptr);
    // Null means that there is no default, while a none value is a default that holds nothing.
    // Callers have to tell the two apart.
    ASSERT_NE(schema.FindDefaultValue("Nothing"), nullptr);
    EXPECT_TRUE(schema.FindDefaultValue("Nothing")->IsNone());
}

TEST_F(OZInfoSchemaTest, ReadsSubTypesFlagsAndEditControls)
{
    OZInfoSchema* unit = OZInfoSchemaRegistry::GetSchema("TestUnit");
    ASSERT_NE(unit, nullptr);
    const OZInfoSchemaValueInfo* tags = unit->FindValueInfo("Tags");
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->GetType(), "Array");
    // Sub types nest, one level for each part of the type: an Array of Enum, whose names come from
    // TestKind.
    ASSERT_NE(tags->GetSubType(), nullptr);
    EXPECT_EQ(tags->GetSubType()->GetType(), "Enum");
    ASSERT_NE(tags->GetSubType()->GetSubType(), nullptr);
    EXPECT_EQ(tags->GetSubType()->GetSubType()->GetType(), "TestKind");
    // A description without an edit control gives null here, so callers must check before using
    // it.
    EXPECT_EQ(tags->GetEditControl(), nullptr);
    EXPECT_FALSE(tags->IsHidden());

    const OZInfoSchemaValueInfo* hint = unit->FindValueInfo("Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->IsHidden());
    EXPECT_TRUE(hint->UsesWidget());
    EXPECT_FALSE(hint->IsInstanceReadOnly());
    ASSERT_NE(hint->GetEditControl(), nullptr);
    EXPECT_EQ(hint->GetEditControl()->GetType(), "Slider");
    ASSERT_NE(hint->GetEditControl()->GetValues(), nullptr);
    EXPECT_EQ(hint->GetEditControl()->GetValues()->GetType(), OZValue::TypeArray);
    const OZArray<double>& limits = hint->GetEditControl()->GetLimits();
    ASSERT_EQ(limits.Size(), 2u);
    EXPECT_EQ(limits[0], 0.0);
    // This is 0.1 rounded to a float and widened to a double. Comparing with a plain 0.1 would
    // fail, because the limits are doubles.
    EXPECT_EQ(limits[1], 0.10000000149011612);
}

TEST_F(OZInfoSchemaTest, RegistryLoadsOnceAndForgetsMissingNames)
{
    OZInfoSchema* first = OZInfoSchemaRegistry::GetSchema("TestBase");
    EXPECT_EQ(OZInfoSchemaRegistry::GetSchema("TestBase"), first);
    // FindLoaded looks at what the registry holds without loading, so it shows whether a lookup
    // filed its schema.
    EXPECT_EQ(mRegistry->FindLoaded("TestBase"), first);

    EXPECT_EQ(OZInfoSchemaRegistry::GetSchema("NoSuchSchema"), nullptr);
    EXPECT_EQ(OZInfoSchemaRegistry::GetSchema("NoSuchSchema"), nullptr);
    // A failed lookup leaves no entry. If the miss were remembered, SecondOnly below would stay
    // null even after its folder is added.
    EXPECT_EQ(mRegistry->FindLoaded("NoSuchSchema"), nullptr);

    // A schema of the second search folder is found once that folder is searched.
    EXPECT_EQ(OZInfoSchemaRegistry::GetSchema("SecondOnly"), nullptr);
    AddSecondFolder();
    OZInfoSchema* second = OZInfoSchemaRegistry::GetSchema("SecondOnly");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->HasValue("Where"));
}

TEST_F(OZInfoSchemaTest, UnreadableFileGivesAnEmptySchemaThatIsNotFiled)
{
    oztest::LogCapture log;
    OZInfoSchema* broken = OZInfoSchemaRegistry::GetSchema("Broken");
    // A file that exists but cannot be read gives an empty schema, unlike a missing file, which
    // gives null.
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->GetValueInfos().IsEmpty());
    EXPECT_EQ(mRegistry->FindLoaded("Broken"), nullptr);
    EXPECT_TRUE(log.Contains("Broken"));
    // The next lookup tries the file again.
    OZInfoSchema* again = OZInfoSchemaRegistry::GetSchema("Broken");
    EXPECT_NE(again, nullptr);
    // A different address shows that the file was read anew and the first empty schema was not
    // handed out again.
    EXPECT_NE(again, broken);
}

TEST_F(OZInfoSchemaTest, SuperClassLoopsAreCut)
{
    oztest::LogCapture log;
    // A -> B -> A: B is read while A loads, and its way back to A is cut.
    OZInfoSchema* a = OZInfoSchemaRegistry::GetSchema("LoopA");
    ASSERT_NE(a, nullptr);
    const OZInfoSchema* b = a->GetSuperClass();
    ASSERT_NE(b, nullptr);
    // The schema read on the way is filed too, with its link to LoopA cut. A later lookup of LoopB
    // gets this same object.
    EXPECT_EQ(b, OZInfoSchemaRegistry::GetSchema("LoopB"));
    EXPECT_EQ(b->GetSuperClass(), nullptr);
    EXPECT_TRUE(log.Contains("LoopA"));
    // Lookups end: names of both are found, others are not.
    EXPECT_TRUE(a->HasValue("B"));
    EXPECT_FALSE(a->HasValue("Z"));
    // The chain is now A, then B, then nothing. A sees the names of B, but B does not see those of
    // A.
    EXPECT_FALSE(b->HasValue("A"));

    OZInfoSchema* self = OZInfoSchemaRegistry::GetSchema("LoopSelf");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->GetSuperClass(), nullptr);
    EXPECT_FALSE(self->HasValue("Z"));
    // Cutting the link to itself costs the schema nothing else; its own default is still there.
    ASSERT_NE(self->FindDefaultValue("C"), nullptr);
}

TEST_F(OZInfoSchemaTest, DefaultOfItsOwnClassDoesNotRecurse)
{
    oztest::LogCapture log;
    OZInfoSchema* schema = OZInfoSchemaRegistry::GetSchema("LoopDefault");
    ASSERT_NE(schema, nullptr);
    // Reading this default needs the schema that is still being loaded. The value still comes out
    // as a dictionary, and the log names the schema.
    const OZValue* nested = schema->FindDefaultValue("Nested");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetType(), OZValue::TypeDictionary);
    EXPECT_TRUE(log.Contains("LoopDefault"));
}

TEST_F(OZInfoSchemaTest, NamesThatAreNotPlainAreRefused)
{
    // A name from data must not lead the schema path out of "Info/Schema/".
    oztest::TempDir dir;
    // Both files really exist, so a null result below comes from refusing the name and not from a
    // missing file.
    ASSERT_TRUE(oztest::WriteFile(dir / "Info/Escape.json", R"({"Values": {"X": {"DefaultValue": 1}}})"));
    ASSERT_TRUE(oztest::WriteFile(dir / "Info/Schema/Sub/Deep.json", R"({"Values": {}})"));
    mFileMgr.AddSearchPathFirst(dir.Path());
    oztest::LogCapture log;
    // Both kinds of slash are refused, and so are two dots anywhere, even in "a..b", which would
    // not leave the folder.
    const char* refused[] = {"../Escape", "..", "Sub/Deep", "Sub\\Deep", "a..b"};
    for (const char* name : refused) {
        EXPECT_EQ(OZInfoSchemaRegistry::GetSchema(name), nullptr) << name;
    }
    EXPECT_EQ(mRegistry->GetSchemaCount(), 0u);
    // One log line for each of the five names, so no refusal is silent and none is reported twice.
    EXPECT_EQ(log.Lines().size(), 5u);
    // The length 10 counts the eight letters, the zero character and the "x". A path cut at the
    // zero would open TestBase, a schema that exists.
    EXPECT_EQ(OZInfoSchemaRegistry::GetSchema(OZString("TestBase\0x", 10)), nullptr);

    // A super class name comes from data as well, so it passes the same check as a name given to
    // the registry.
    OZInfoSchema schema;
    schema.Load(ParseJsonText(R"({"SuperClass": "../Escape", "Values": {}})"));
    EXPECT_EQ(schema.GetSuperClass(), nullptr);
}

TEST_F(OZInfoSchemaTest, OddDocumentsReadWithoutFailing)
{
    // The tests below pick documents 3 and 4 by index, so new texts belong at the end.
    const char* documents[] = {
        R"([1, 2])",
        R"({"SuperClass": 7, "Values": [1]})",
        R"({"Values": {"A": 5, "B": {"Type": 3, "SubType": "x", "EditControl": 1, "Hidden": "yes"}}})",
        R"({"Values": {"C": {"Type": "Enum", "DefaultValue": "Giant"}, "D": {"Type": "Array", "DefaultValue": 3}}})",
        R"({"Values": {"E": {"EditControl": {"Limits": [1, "x", null, 2]}}}})",
    };
    // This loop checks no values; it passes when Load returns for every text.
    for (const char* text : documents) {
        OZInfoSchema schema;
        schema.Load(ParseJsonText(text));
    }
    OZInfoSchema schema;
    schema.Load(ParseJsonText(documents[3]));
    // An "Enum" without "SubType" reads 0; an "Array" default that is a number reads as an empty array.
    ASSERT_NE(schema.FindDefaultValue("C"), nullptr);
    EXPECT_EQ(schema.FindDefaultValue("C")->AsInt(), 0);
    ASSERT_NE(schema.FindDefaultValue("D"), nullptr);
    EXPECT_EQ(schema.FindDefaultValue("D")->GetType(), OZValue::TypeArray);
    OZInfoSchema limits;
    limits.Load(ParseJsonText(documents[4]));
    ASSERT_NE(limits.FindValueInfo("E"), nullptr);
    ASSERT_NE(limits.FindValueInfo("E")->GetEditControl(), nullptr);
    // Of the four entries, the text and the null are dropped, which leaves two limits.
    EXPECT_EQ(limits.FindValueInfo("E")->GetEditControl()->GetLimits().Size(), 2u);
}

TEST_F(OZInfoSchemaTest, FlagsReadAsFlagsWhateverTheNumber)
{
    // Any non-zero number is a set flag; numbers beyond 64-bit integers never stop the reading.
    const struct {
        const char* flag;
        bool expected;
    } cases[] = {
        {"true", true},
        {"false", false},
        {"1", true},
        {"0", false},
        {"0.5", true},
        {"0.0", false},
        {"18446744073709551615", true},
        {"1e19", true},
        {"-1e300", true},
        {"null", false},
        {"\"yes\"", false},
    };
    for (const auto& c : cases) {
        // The same text is given to the three flags, so one row proves that they follow one rule.
        const std::string text = std::string(R"({"Values": {"A": {"Hidden": )") + c.flag + R"(, "UseWidget": )" +
                                 c.flag + R"(, "InstanceReadOnly": )" + c.flag + "}}}";
        OZInfoSchema schema;
        schema.Load(ParseJsonText(text));
        const OZInfoSchemaValueInfo* info = schema.FindValueInfo("A");
        ASSERT_NE(info, nullptr) << c.flag;
        EXPECT_EQ(info->IsHidden(), c.expected) << c.flag;
        EXPECT_EQ(info->UsesWidget(), c.expected) << c.flag;
        EXPECT_EQ(info->IsInstanceReadOnly(), c.expected) << c.flag;
    }
}

} // namespace
