/*
 * Registers a small family of pieces in a class factory and checks what its creators, its class
 * records and the process-wide maps answer afterwards. The fixture builds a new factory for each
 * test and fills it before the test body runs. Kind tells which class a creator really made, mRead
 * shows whether the JSON reader ran, and the count of live towers shows whether values free their
 * objects. Record parents come from the OZParentClassOf specialisations, not from C++ inheritance.
 * Since factories file themselves in a shared dictionary, the order in which they are made and
 * destroyed matters.
 */
#include "Code/Core/OZColor.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZValue.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>

// The class factories of a base class: creation by class key, names whose keys
// share a hash, registering again, the factory dictionary and the null key,
// the parent walk of kind tests, the comparison rule of the class families,
// JSON reading by the creators, and the reset for tests.

// A small family (outside any namespace: class names are taken from the source).
struct OZTestPiece {
    virtual ~OZTestPiece() = default;
    virtual int Kind() const { return 0; }
    // Equal to any other piece, so a false from ValuesEqual can't come from the pieces themselves.
    bool operator==(const OZTestPiece&) const { return true; }
    // A missing Size reads as 0, which still differs from the -1 of a piece that was not read.
    void ReadJson(const Json::Value& json) { mRead = json.get("Size", 0).asInt(); }
    void WriteJson(Json::Value& json) const { json["Size"] = mRead; }
    int mRead = -1;
};
struct OZTestRook : OZTestPiece {
    int Kind() const override { return 1; }
};
struct OZTestTower : OZTestRook {
    OZTestTower() { ++sLive; }
    // Copies count as well, since their destructor takes one off. The base copy has to be named
    // here: without it the base would be default-built and a clone would have mRead at -1.
    OZTestTower(const OZTestTower& other) : OZTestRook(other) { ++sLive; }
    ~OZTestTower() override { --sLive; }
    int Kind() const override { return 2; }
    static int sLive;
};
int OZTestTower::sLive = 0;
// FNV-1a gives these two names the same 32-bit hash.
struct OZTwin139599 : OZTestPiece {
    int Kind() const override { return 10; }
};
struct OZTwin322382 : OZTestPiece {
    int Kind() const override { return 11; }
};
// Two classes whose records name each other as parent.
struct OZTestLoopA : OZTestPiece {};
struct OZTestLoopB : OZTestPiece {};

// The specialisation has to stand before the first use of its class in a factory, or the general
// template would be taken for it.
template <> struct OZParentClassOf<OZTestRook> {
    using Type = OZTestPiece;
};
template <> struct OZParentClassOf<OZTestTower> {
    using Type = OZTestRook;
};
// Neither walk reaches OZTestPiece: A leads to B and B back to A, although both derive from it in
// C++.
template <> struct OZParentClassOf<OZTestLoopA> {
    using Type = OZTestLoopB;
};
template <> struct OZParentClassOf<OZTestLoopB> {
    using Type = OZTestLoopA;
};

namespace {

class OZClassFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the registrations, so that they run with no schema lookup set; the former
        // one is kept for TearDown.
        mOldLookup = OZClassInfo::SetSchemaLookup(nullptr);
        mFactory.RegisterClass<OZTestPiece>();
        mFactory.RegisterClass<OZTestRook>();
        mFactory.RegisterClass<OZTestTower>();
    }
    void TearDown() override { OZClassInfo::SetSchemaLookup(mOldLookup); }

    OZClassFactory<OZTestPiece> mFactory{OZClassKeyOf<OZTestPiece>()};
    OZClassInfo::SchemaLookup mOldLookup = nullptr;
};

TEST_F(OZClassFactoryTest, ClassesAreMadeByTheKeyOfTheirName)
{
    // Create hands over a bare pointer that the caller owns; the virtual destructor of the base
    // lets the smart pointer free a tower.
    std::unique_ptr<OZTestPiece> tower(mFactory.Create(OZHashKey("OZTestTower")));
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->Kind(), 2);
    EXPECT_EQ(mFactory.Create(OZHashKey("OZTestKnight")), nullptr);
    EXPECT_EQ(mFactory.Create(OZHashKey::Null), nullptr);
    EXPECT_EQ(OZTypedFactory<OZTestPiece>::FindFactory(), &mFactory);

    const OZClassInfo* record = mFactory.FindClassInfo(OZHashKey("OZTestTower"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetClassName().GetName(), "OZTestTower");
    EXPECT_EQ(record->GetParentClassName(), OZClassKeyOf<OZTestRook>());
    EXPECT_EQ(record->GetDescription(), "OZTestTower object");
    EXPECT_EQ(record->GetInstanceSize(), static_cast<int>(sizeof(OZTestTower)));
    EXPECT_EQ(OZClassInfo::FindClassInfo(OZHashKey("OZTestTower")), record);
}

TEST_F(OZClassFactoryTest, NamesWithOneHashAreOneClassAndTheLaterRegistrationWins)
{
    // Without a real collision the rest would prove nothing, so the test stops here if the hashes
    // ever differ.
    ASSERT_EQ(OZClassKeyOf<OZTwin139599>().GetHash(), OZClassKeyOf<OZTwin322382>().GetHash());
    mFactory.RegisterClass<OZTwin139599>();
    std::unique_ptr<OZTestPiece> first(mFactory.Create(OZClassKeyOf<OZTwin139599>()));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Kind(), 10) << "the first class answers until the second is registered";
    mFactory.RegisterClass<OZTwin322382>();
    // Asks with the first twin's key on purpose: 10 would mean that the older creator is still in
    // place, 11 that the later one took over.
    const OZHashKey& key = OZClassKeyOf<OZTwin139599>();
    auto* creator = mFactory.FindCreator(key);
    ASSERT_NE(creator, nullptr);
    std::unique_ptr<OZTestPiece> made(creator->Create());
    EXPECT_EQ(made->Kind(), 11) << "the second class answers for both names";
    const OZClassInfo* record = mFactory.FindClassInfo(OZHashKey("OZTwin322382"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(OZClassInfo::FindClassInfo(key), record);
    EXPECT_EQ(record->GetInstanceSize(), static_cast<int>(sizeof(OZTwin322382)));
    // Both registrations are listed, under the one key.
    const OZArray<OZHashKey>& names = mFactory.GetClassNames();
    // Three names from SetUp and the two twins make five, so the twins are entries 3 and 4. The
    // list is held by reference and shows later registrations too.
    ASSERT_EQ(names.Size(), 5u);
    EXPECT_EQ(names[3], names[4]);

    // The same class again: one creator and one record, from the last time.
    const OZClassInfo* rook = mFactory.FindClassInfo(OZClassKeyOf<OZTestRook>());
    mFactory.RegisterClass<OZTestRook>();
    // A repeated registration makes a new record, so a record pointer fetched earlier must be
    // fetched again; here the old one is compared and not followed.
    EXPECT_NE(mFactory.FindClassInfo(OZClassKeyOf<OZTestRook>()), rook);
    EXPECT_EQ(OZClassInfo::FindClassInfo(OZClassKeyOf<OZTestRook>()),
              mFactory.FindClassInfo(OZClassKeyOf<OZTestRook>()));
    // The name list grows with each registration, repeats included: the second rook is entry 5.
    EXPECT_EQ(names.Size(), 6u);
    EXPECT_EQ(names[5], OZClassKeyOf<OZTestRook>());
}

TEST_F(OZClassFactoryTest, TheNullKeyKeepsAFactoryOutOfTheDictionary)
{
    const size_t filed = OZBaseFactory::GetFactories().Size();
    {
        OZClassFactory<OZTestPiece> unfiled(OZHashKey::Null);
        EXPECT_EQ(OZBaseFactory::GetFactories().Size(), filed);
        EXPECT_EQ(OZBaseFactory::FindFactoryByKey(OZHashKey::Null), nullptr);
        EXPECT_EQ(OZTypedFactory<OZTestPiece>::FindFactory(), &mFactory);
        unfiled.RegisterClass<OZTestPiece>();
        EXPECT_NE(unfiled.FindCreator(OZClassKeyOf<OZTestPiece>()), nullptr) << "it works all the same";
    }
    // A second factory of the base replaces the first; the first still works
    // for those that kept it, and its end does not unfile the second.
    auto second = std::make_unique<OZClassFactory<OZTestPiece>>(OZClassKeyOf<OZTestPiece>());
    EXPECT_EQ(OZTypedFactory<OZTestPiece>::FindFactory(), second.get());
    EXPECT_NE(mFactory.FindCreator(OZClassKeyOf<OZTestRook>()), nullptr);
    {
        // Takes the key from the second factory and, when the block ends, removes its entry. The
        // second is not filed again, so the lookup gives null although that factory is still
        // alive.
        OZClassFactory<OZTestPiece> third(OZClassKeyOf<OZTestPiece>());
    }
    EXPECT_EQ(OZTypedFactory<OZTestPiece>::FindFactory(), nullptr) << "the latest one went";
    second.reset();
    EXPECT_EQ(OZTypedFactory<OZTestPiece>::FindFactory(), nullptr);
}

TEST_F(OZClassFactoryTest, KindTestsWalkTheParentsOfTheRecords)
{
    mFactory.RegisterClass<OZTestLoopA>();
    mFactory.RegisterClass<OZTestLoopB>();
    const OZHashKey piece = OZClassKeyOf<OZTestPiece>();
    const OZHashKey rook = OZClassKeyOf<OZTestRook>();
    const OZHashKey tower = OZClassKeyOf<OZTestTower>();
    // A key matches itself even without a record, so the unregistered OZTestKnight is a kind of
    // itself and of nothing above it. The null key matches nothing, itself included. The walk only
    // goes up: a tower is a rook, a rook is no tower.
    const struct {
        OZHashKey mKey;
        OZHashKey mAncestor;
        bool mKind;
    } cases[] = {
        {tower, tower, true},
        {tower, rook, true},
        {tower, piece, true}, // two parent steps
        {rook, tower, false},
        {piece, rook, false},
        {OZHashKey("OZTestKnight"), piece, false},
        {OZHashKey("OZTestKnight"), OZHashKey("OZTestKnight"), true},
        {tower, OZHashKey::Null, false},
        {OZHashKey::Null, OZHashKey::Null, false},
        // Parents that loop end the walk without a match.
        {OZClassKeyOf<OZTestLoopA>(), piece, false},
        {OZClassKeyOf<OZTestLoopA>(), OZClassKeyOf<OZTestLoopB>(), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mFactory.IsKindOf(c.mKey, c.mAncestor), c.mKind)
            << c.mKey.GetName() << " / " << c.mAncestor.GetName();
    }
}

TEST_F(OZClassFactoryTest, ClassFamiliesNeverCompareAsValuesWhileValueTypesDo)
{
    // The piece has an ==, yet a record of a class factory answers false.
    std::unique_ptr<OZTestPiece> first(new OZTestPiece());
    std::unique_ptr<OZTestPiece> second(new OZTestPiece());
    // The values take the bare pointers of objects the smart pointers own, so both must be
    // detached before they go out of scope, or each piece would be freed twice.
    OZValue a(first.get());
    OZValue b(second.get());
    EXPECT_FALSE(mFactory.FindClassInfo(OZClassKeyOf<OZTestPiece>())->ValuesEqual(a, b));
    // Even a value against itself gives false: the rule depends on the class family, not on the
    // objects.
    EXPECT_FALSE(mFactory.FindClassInfo(OZClassKeyOf<OZTestPiece>())->ValuesEqual(a, a));
    // The pieces are this test's to free, not the values'.
    a.Detach();
    b.Detach();

    OZTypedFactory<void> values(OZHashKey::Null);
    values.RegisterClass<OZColor>();
    OZTypedFactory<void>* old = gpValueTypeFactory;
    // The colour values live and die in the block below while this pointer names the local
    // factory. The checks up to the restore are EXPECT only, since an ASSERT would return and
    // leave the global pointing at a destroyed local.
    gpValueTypeFactory = &values;
    {
        OZValue red(new OZColor(255, 0, 0, 255));
        OZValue alsoRed(new OZColor(255, 0, 0, 255));
        OZValue blue(new OZColor(0, 0, 255, 255));
        const OZClassInfo* colors = values.FindClassInfo(OZClassKeyOf<OZColor>());
        EXPECT_TRUE(colors->ValuesEqual(red, alsoRed));
        EXPECT_FALSE(colors->ValuesEqual(red, blue));
        EXPECT_EQ(colors->GetParentClassName(), OZHashKey::Null);
    }
    gpValueTypeFactory = old;
}

TEST_F(OZClassFactoryTest, CreatorsReadJsonWithTheClassesOwnReader)
{
    const Json::Value json = [] {
        Json::Value value;
        value["Size"] = 6;
        return value;
    }();
    auto* creator = mFactory.FindCreator(OZClassKeyOf<OZTestTower>());
    std::unique_ptr<OZTestPiece> read(creator->CreateFromJson(json));
    EXPECT_EQ(read->mRead, 6);
    EXPECT_EQ(read->Kind(), 2);
    std::unique_ptr<OZTestPiece> copy(creator->Clone(read.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), read.get());
    EXPECT_EQ(copy->mRead, 6);
    // Null is accepted by both calls: nothing is copied and nothing is freed.
    EXPECT_EQ(creator->Clone(nullptr), nullptr);
    creator->Destroy(nullptr);
}

TEST_F(OZClassFactoryTest, ObjectValuesOfAFamilyOwnTheirObjects)
{
    // The value-type factory knows none of these classes: each value frees its
    // object by the class it was made as.
    const int live = OZTestTower::sLive;
    Json::Value json;
    json["Size"] = 6;
    auto* creator = mFactory.FindCreator(OZClassKeyOf<OZTestTower>());
    {
        std::unique_ptr<OZValue> made(creator->CreateValue());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetType(), OZValue::TypeObject);
        EXPECT_EQ(made->GetClassKey(), OZClassKeyOf<OZTestTower>());
        EXPECT_EQ(static_cast<OZTestTower*>(made->GetObject())->mRead, -1);

        std::unique_ptr<OZValue> read(creator->CreateValueFromJson(json));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(static_cast<OZTestTower*>(read->GetObject())->mRead, 6);

        std::unique_ptr<OZValue> copy(creator->CloneValue(*read));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetClassKey(), OZClassKeyOf<OZTestTower>());
        EXPECT_NE(copy->GetObject(), read->GetObject());
        EXPECT_EQ(static_cast<OZTestTower*>(copy->GetObject())->mRead, 6);
        EXPECT_EQ(static_cast<OZTestTower*>(read->GetObject())->mRead, 6) << "the source is unchanged";
        // One tower each for made, read and copy.
        EXPECT_EQ(OZTestTower::sLive, live + 3);

        // Only an object of the creator's own class is copied.
        EXPECT_EQ(creator->CloneValue(OZValue(7)), nullptr);
        std::unique_ptr<OZValue> rook(mFactory.FindCreator(OZClassKeyOf<OZTestRook>())->CreateValue());
        // A rook is the tower's parent class and still gives null: the class has to match exactly.
        EXPECT_EQ(creator->CloneValue(*rook), nullptr);
    }
    EXPECT_EQ(OZTestTower::sLive, live) << "every value freed its tower";
}

TEST_F(OZClassFactoryTest, AResetForgetsEveryRegistration)
{
    // Shows that the record was there, so the nulls after the reset mean something.
    ASSERT_NE(OZClassInfo::FindClassInfo(OZClassKeyOf<OZTestRook>()), nullptr);
    mFactory.Reset();
    EXPECT_TRUE(mFactory.GetClassNames().IsEmpty());
    EXPECT_EQ(mFactory.FindCreator(OZClassKeyOf<OZTestRook>()), nullptr);
    EXPECT_EQ(mFactory.FindClassInfo(OZClassKeyOf<OZTestRook>()), nullptr);
    EXPECT_EQ(OZClassInfo::FindClassInfo(OZClassKeyOf<OZTestRook>()), nullptr) << "the records leave the map";
    EXPECT_EQ(OZTypedFactory<OZTestPiece>::FindFactory(), &mFactory) << "still filed";
    mFactory.RegisterClass<OZTestPiece>();
    // One, not four: the list starts again from empty.
    EXPECT_EQ(mFactory.GetClassNames().Size(), 1u);
}

} // namespace
