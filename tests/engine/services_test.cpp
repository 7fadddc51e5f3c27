// Application services: the advertising start-up record.
#include <gtest/gtest.h>

#include "engine/app/services.h"

namespace {

TEST(AdsService, RecordsEachInitialisationAndIsFoundThroughTheWorld) {
    engine::World world{1};
    EXPECT_THROW(engine::ads(world), engine::MissingReference);  // a world without the service

    engine::AdsService service;
    world.provide<engine::AdsService>(&service);
    EXPECT_FALSE(engine::ads(world).initialized());
    engine::ads(world).initialize("1234567", true);
    engine::ads(world).initialize("7654321", false);
    EXPECT_TRUE(service.initialized());
    EXPECT_EQ(service.game_id(), "7654321");
    EXPECT_FALSE(service.test_mode());
    EXPECT_EQ(service.initialize_count(), 2);
}

}  // namespace
