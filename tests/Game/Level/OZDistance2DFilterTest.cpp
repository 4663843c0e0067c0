/*
 * Checks a filter centred on the origin and built with 9, a squared distance: actors at squared
 * distances 2 and 9 pass, while 9.25 and a null actor fail.
 */
#include "Code/Scene/OZActor.h"
#include "Game/Level/OZDistance2DFilter.h"

#include <gtest/gtest.h>

namespace {

TEST(OZDistance2DFilterTest, AcceptsActorsWithinTheRadius)
{
    OZActor near;
    near.SetPosition(OZVector2(1, 1));
    OZActor edge;
    edge.SetPosition(OZVector2(3, 0));
    OZActor far;
    far.SetPosition(OZVector2(3, 0.5f));
    OZDistance2DFilter filter(OZVector2(0, 0), 9.0f);
    EXPECT_TRUE(filter.Accept(&near));
    EXPECT_TRUE(filter.Accept(&edge)) << "the radius itself counts";
    EXPECT_FALSE(filter.Accept(&far));
    EXPECT_FALSE(filter.Accept(nullptr));
}

} // namespace
