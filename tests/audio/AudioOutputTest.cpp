#include "measure/NotePlayer.h"

#include "TestApplication.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(NotePlayerTest, PlaysHarmlesslyWithoutAnAudioOutput)
{
    test::EnsureApplication();
    // The sound comes from a module loaded at the first note, which the build puts where the player finds it.
    EXPECT_TRUE(NotePlayer::AudioModuleLoaded());
    if (!QMediaDevices::defaultAudioOutput().isNull())
        GTEST_SKIP() << "an audio output is present";
    NotePlayer player;
    player.play(90, 127, 500);
    player.play(72, 127, 500); // cuts the first off
    QCoreApplication::processEvents();
    EXPECT_FALSE(player.sounding());
}

} // namespace
} // namespace kv
