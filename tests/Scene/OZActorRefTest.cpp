/*
 * Checks that an OZActorRef turns null by itself once the actor it points to is deleted. The tests
 * delete actors directly and then read the references, while the message manager's listener count
 * for ActorDeleted shows how many references are registered. A reference has to unregister in its
 * destructor, or the count would stay above the number of living references.
 */
#include "Code/Core/OZNames.h"
#include "Code/Scene/OZActorRef.h"
#include "Code/Scene/OZSpriteActor.h"
#include "tests/Scene/OZSceneTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// Actor references forget their actor when it is deleted; every copy listens
// for itself.

namespace {

class OZActorRefTest : public ::testing::Test {
protected:
    size_t Listeners() { return mEnv.mMessages.GetListenerCount(OZMsg::ActorDeleted()); }

    oztest::SceneEnv mEnv;
};

TEST_F(OZActorRefTest, AReferenceBecomesNullWhenItsActorIsDeleted)
{
    OZSpriteActor* sprite = new OZSpriteActor();
    OZActor* other = new OZActor();
    OZActorRef<OZSpriteActor> ref(sprite);
    OZActorRef<OZActor> unrelated(other);
    EXPECT_EQ(ref.Get(), sprite);
    EXPECT_EQ(ref->GetSize(), OZVector2(1.0f, 1.0f));
    delete sprite;
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(unrelated.Get(), other);
    delete other;
    EXPECT_EQ(unrelated.Get(), nullptr);
}

TEST_F(OZActorRefTest, CopiesRegisterTheirOwnListenerAndOutliveTheOriginal)
{
    OZActor* actor = new OZActor();
    std::vector<OZActorRef<OZActor>> copies;
    {
        OZActorRef<OZActor> original(actor);
        for (int i = 0; i < 8; ++i) {
            copies.push_back(original);
        }
        OZActorRef<OZActor> assigned;
        assigned = original;
        EXPECT_EQ(assigned.Get(), actor);
    }
    // The original and the assigned reference have left their scope, and growing the vector has
    // relocated its elements, so exactly the eight copies may still listen.
    EXPECT_EQ(Listeners(), copies.size());
    delete actor;
    for (const OZActorRef<OZActor>& copy : copies) {
        EXPECT_EQ(copy.Get(), nullptr);
    }
    copies.clear();
    EXPECT_EQ(Listeners(), 0u);
}

TEST_F(OZActorRefTest, AReferenceMayBePointedAtAnotherActor)
{
    OZActor* first = new OZActor();
    OZActor* second = new OZActor();
    OZActorRef<OZActor> ref(first);
    ref = second;
    delete first;
    EXPECT_EQ(ref.Get(), second);
    delete second;
    EXPECT_EQ(ref.Get(), nullptr);
    // The listener belongs to the reference and not to the actor, so it stays registered while the
    // reference is null.
    EXPECT_EQ(Listeners(), 1u);
}

} // namespace
