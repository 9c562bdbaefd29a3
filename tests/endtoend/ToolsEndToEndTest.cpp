#include "EditorLayout.h"
#include "MordyxSession.h"

#include <gtest/gtest.h>

namespace
{
// A later start with the input live and a window manager.
class Tools : public MordyxSession
{
protected:
    void SetUp() override
    {
        MordyxSession::SetUp();
        writeSettings (true);
        startWindowManager();
    }

    bool click (std::pair<int, int> point) const { return desktop.click ("Mordyx", point.first, point.second); }

    std::vector<std::uint32_t> capture (const X11Desktop::Area& area) const { return desktop.capture ("Mordyx", area.x, area.y, area.width, area.height); }
};
} // namespace

TEST_F (Tools, TheTunerShowsTheToneAndKeepsTheAmpSilentUntilItCloses)
{
    launchAndWait();
    const EditorLayout where (desktop.clientArea ("Mordyx").width);

    // Opened before the interface plays: no note.
    ASSERT_TRUE (click (where.toolButton ("tune")));
    pause (800);
    const auto noNote = capture (where.tunerNote());
    ASSERT_FALSE (noNote.empty());

    // The tone comes in: a note shows, and nothing comes out.
    ASSERT_TRUE (connectLoopback());
    EXPECT_LT (returnedPowerNow(), 1.0e-10) << "the amp played while tuning";
    EXPECT_NE (capture (where.tunerNote()), noNote) << "no note shown for the tone";

    // A click beside the popup closes it, and the amp plays again.
    ASSERT_TRUE (click (where.veil()));
    EXPECT_TRUE (soundComesBack());
    EXPECT_GT (returnedPowerNow(), 1.0e-4);
    EXPECT_EQ (closeAndWaitForExit(), 0);
}
