// The command as the host drives it: registration, the armed pick, collecting the selection,
// the reference-point prompts and the view count checks of a run.
#include "host/Startup.h"
#include "settings/SettingsStore.h"
#include "support/HostFixture.h"

#include <algorithm>

using vex::Channel;

namespace {

class CommandFlow : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_EQ(Startup(), 0);
    }
    void Store(const wchar_t* name, const wchar_t* text) {
        ASSERT_TRUE(SetSetting(kSettingsSubKey, name, text));
    }
    bool Said(Channel channel, const std::wstring& text) const {
        const auto& m = vex::TheHost().Messages();
        return std::any_of(m.begin(), m.end(),
                           [&](const vex::Message& x) { return x.channel == channel && x.text == text; });
    }
    // Starts the command, picks the whole drawing and ends the pick.
    int32_t PickAll() {
        host().StartCommand();
        host().WindowPick();
        return host().SendEvent(VEX_CODE_PICK_DONE);
    }
    void UseReferencePoints() {
        Store(L"Method", L"3");
        Store(L"mIsMethod4OriginPt", L"1");
    }
};

int32_t FailingRegistration(int32_t, int32_t) { return 0; }

}  // namespace

// A refused registration makes Startup report failure.
TEST_F(CommandFlow, StartupReportsRefusedRegistration) {
    host().FailCall("VexCtlRegisterVexLib2");
    EXPECT_EQ(Startup(), -1);
    (void)FailingRegistration;
}

// Starting the command arms a window pick with its two prompts and its filter.
TEST_F(CommandFlow, StartArmsTheWindowPick) {
    host().StartCommand();
    EXPECT_EQ(host().EventMask(), VEX_EVENT_WINDOW_PICK);
    EXPECT_TRUE(Said(Channel::Message, L"부품형상 범위지시 ::"));
    EXPECT_TRUE(Said(Channel::Cursor, L"부품지시"));
    EXPECT_EQ(host().PickFilter(), (std::vector<int32_t>{626, 2527, 0, 0, 0}));
    EXPECT_TRUE(host().HasExecuteCallback());
    EXPECT_EQ(host().SendEvent(5), 3);  // not an event the pick handles
}

// Every picked segment is switched to plane 6 and the table keeps the id the host returned.
TEST_F(CommandFlow, SelectionKeepsTheIdsOfTheProjectionChange) {
    int32_t a = AddRectangle(0, 0, 100, 60);
    int32_t b = AddRectangle(10, 10, 20, 20);
    host().SetProjectionGivesNewId(true);
    EXPECT_EQ(PickAll(), 0);
    ASSERT_EQ(SelectionCount, 2);
    EXPECT_NE(SelectionTable[1].id, a);
    EXPECT_NE(SelectionTable[2].id, b);
    EXPECT_EQ(host().FindSegment(SelectionTable[1].id)->projection, 6);
    EXPECT_EQ(SelectionTable[1].ownerId, 1);
}

// A projection change that fails stops the pick with its message and no run.
TEST_F(CommandFlow, FailedProjectionChangeStopsThePick) {
    AddRectangle(0, 0, 100, 60);
    AddRectangle(200, 0, 300, 60);
    host().FailCall("VexSgmChangeProjection", 2);
    EXPECT_EQ(PickAll(), 0);
    EXPECT_TRUE(Said(Channel::Error, L"투영면을 변경할 수 없습니다."));
    EXPECT_TRUE(host().Dimensions().empty());
    EXPECT_EQ(host().CallCount("VexSgmCreateSegment"), 0);
    EXPECT_EQ(host().FindSegment(host().SegmentIds()[0])->projection, 6);
}

// Zero or three views are refused by the run; one view is dimensioned.
TEST_F(CommandFlow, RunAcceptsOneOrTwoViews) {
    EXPECT_EQ(PickAll(), 0);
    EXPECT_TRUE(Said(Channel::Box, L"투영면은 2개까지 선택하실수 있습니다.(error=1)"));

    vex::ResetHost();
    ASSERT_EQ(Startup(), 0);
    AddRectangle(0, 0, 100, 60);
    AddRectangle(200, 0, 300, 60);
    AddRectangle(400, 0, 500, 60);
    PickAll();
    EXPECT_TRUE(Said(Channel::Box, L"투영면은 2개까지 선택하실수 있습니다.(error=1)"));
    EXPECT_TRUE(host().Dimensions().empty());
}

// The confirm code during the pick is handled (the settings dialog) and arms nothing new.
TEST_F(CommandFlow, ConfirmDuringThePickIsHandled) {
    host().StartCommand();
    EXPECT_EQ(host().SendEvent(VEX_CODE_CONFIRM), 0);
    EXPECT_EQ(host().EventMask(), VEX_EVENT_WINDOW_PICK);
}

// The table holds 9999 segments: the 10000th gives the memory message and no run.
TEST_F(CommandFlow, SelectionTableLimit) {
    for (int i = 0; i < 10000; ++i) AddRectangle(i, 0, i + 1.5, 1);
    host().SetCallLog(false);
    EXPECT_EQ(PickAll(), 0);
    EXPECT_TRUE(Said(Channel::Box, L"메모리 초과 범위를 넘었습니다.(4)"));
    EXPECT_EQ(SelectionCount, 9999);
    EXPECT_EQ(host().CallCount("VexSgmCreateSegment"), 0);
}

// Exactly 9999 segments still run.
TEST_F(CommandFlow, NineThousandNineHundredNinetyNineSegmentsRun) {
    for (int i = 0; i < 9999; ++i) AddRectangle(i, 0, i + 1.5, 1);
    host().SetCallLog(false);
    EXPECT_EQ(PickAll(), 0);
    EXPECT_EQ(SelectionCount, 9999);
    EXPECT_FALSE(Said(Channel::Box, L"메모리 초과 범위를 넘었습니다.(4)"));
    EXPECT_FALSE(host().Dimensions().empty());
}

// Reference mode: the pick is counted into views first; no view or three views are refused.
TEST_F(CommandFlow, ReferencePickRefusesOtherThanOneOrTwoViews) {
    UseReferencePoints();
    EXPECT_EQ(PickAll(), 0);
    EXPECT_TRUE(Said(Channel::Box, L"투영면은 2개까지 선택하실수 있습니다."));

    AddRectangle(0, 0, 100, 60);
    AddRectangle(200, 0, 300, 60);
    AddRectangle(400, 0, 500, 60);
    EXPECT_EQ(PickAll(), 0);
    EXPECT_EQ(std::count_if(host().Messages().begin(), host().Messages().end(),
                            [](const vex::Message& m) {
                                return m.text == L"투영면은 2개까지 선택하실수 있습니다.";
                            }),
              2);
    EXPECT_TRUE(host().Dimensions().empty());
}

// Reference mode, one view: one point prompt; confirm takes the origin (0, 0) and runs.
TEST_F(CommandFlow, ReferencePickOneViewConfirmRunsFromZero) {
    UseReferencePoints();
    AddRectangle(10, 10, 110, 70);
    EXPECT_EQ(PickAll(), 2);
    EXPECT_EQ(host().EventMask(), VEX_EVENT_POINT);
    EXPECT_TRUE(Said(Channel::Message, L"첫번째 기준점지시 : (확정=원점)"));
    EXPECT_EQ(host().SendEvent(4), 3);  // neither a point nor confirm
    EXPECT_TRUE(host().Dimensions().empty());
    FirstReferencePoint[0] = 5;
    EXPECT_EQ(host().SendEvent(VEX_CODE_CONFIRM), 0);
    EXPECT_EQ(FirstReferencePoint[0], 0.0);
    EXPECT_EQ(FirstReferencePoint[1], 0.0);
    EXPECT_FALSE(Said(Channel::Message, L"두번째 기준점지시 : (확정=원점)"));
}

// Reference mode, two views: a picked first point, then the second prompt.
TEST_F(CommandFlow, ReferencePickTwoViewsAsksTwice) {
    UseReferencePoints();
    AddRectangle(0, 0, 100, 60);
    AddRectangle(200, 0, 260, 60);
    EXPECT_EQ(PickAll(), 2);
    EXPECT_TRUE(TwoViewPick);
    EXPECT_EQ(host().SendPoint({3, 4}), 2);
    EXPECT_EQ(FirstReferencePoint[0], 3.0);
    EXPECT_EQ(FirstReferencePoint[1], 4.0);
    EXPECT_TRUE(Said(Channel::Message, L"두번째 기준점지시 : (확정=원점)"));
    EXPECT_EQ(host().SendPoint({200, 0}), 0);
    EXPECT_EQ(SecondReferencePoint[0], 200.0);
}

// The reference mode is chosen only for the stored method 3 (record 4) with the origin flag.
TEST_F(CommandFlow, ReferenceModeNeedsMethodFourExactly) {
    Store(L"Method", L"7");
    Store(L"mIsMethod4OriginPt", L"1");
    AddRectangle(0, 0, 100, 60);
    EXPECT_EQ(PickAll(), 0);  // ordinary pick: runs at once
    EXPECT_FALSE(Said(Channel::Message, L"첫번째 기준점지시 : (확정=원점)"));
}
