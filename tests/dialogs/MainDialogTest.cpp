// The main settings dialog: what it shows and writes when it opens, what it writes at once,
// what only OK stores, the method picture and the layer controls, stored values outside the
// controls' range, the detail buttons, and the confirm code that opens it from the command.
#include "dialogs/DialogIds.h"
#include "dialogs/DialogValues.h"
#include "dialogs/MensorDlg.h"
#include "dialogs/OpenSettingsDialog.h"
#include "host/Startup.h"
#include "DialogTestSupport.h"

#include <map>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Values = std::vector<std::pair<std::wstring, std::wstring>>;

// The 23 values of the main dialog, in load order.
const std::vector<std::wstring> kMainValues = {
    L"Method", L"mIsHoleDim", L"mIsFilletDim", L"mIsChamferDim", L"mIsCircleDim", L"mIsArcDim",
    L"m_HoleDim_Arrange", L"m_CircleDim_Arrange", L"m_DecimalPlace", L"m_ProjFrontSide",
    L"m_ProjRightSide", L"mIsNonDimLinePoint", L"mIsNonDimBetweenArc", L"mIsNonDimHoleCenter",
    L"mIsNonDimCircleCenter", L"mIsNonDimArcCenter", L"mIsNonDimGapDimType3", L"mNonDimGapDimType3",
    L"mIsNonDimCenterLine", L"mDimHeight", L"mDimGap", L"mIsCurLayer", L"mLayer"};

bool SamePixels(const dk::Bitmap* shown, int bitmapId) {
    const dk::Bitmap* resource = theApp.Resources().FindBitmap(bitmapId);
    return shown != nullptr && resource != nullptr && shown->width == resource->width &&
           shown->height == resource->height && shown->pixels == resource->pixels;
}

class MainDialog : public DialogTest {};

}  // namespace

// Opening on an empty store writes the dialog's 23 defaults (and nothing of the detail
// dialogs) and shows them.
TEST_F(MainDialog, OpensOnEmptyStoreWithDefaults) {
    int result = Run<MensorDlg>([](dk::Dialog& d) {
        EXPECT_TRUE(d.IsDlgButtonChecked(23001));
        for (int radio : {23002, 23003, 23004}) EXPECT_FALSE(d.IsDlgButtonChecked(radio)) << radio;
        EXPECT_TRUE(SamePixels(d.PictureBitmap(12028), 12005));
        EXPECT_EQ(d.SelectedItemText(23006), L"2");
        EXPECT_EQ(d.SelectedItemText(23013), L"자동배치");
        EXPECT_EQ(d.SelectedItemText(23016), L"자동배치");
        EXPECT_EQ(d.Control(23006)->items.size(), 7u);
        EXPECT_EQ(d.Control(23013)->items,
                  (std::vector<std::wstring>{L"자동배치", L"상단배치 우선", L"하단배치 우선"}));
        EXPECT_TRUE(d.IsDlgButtonChecked(12020));
        EXPECT_FALSE(d.IsDlgButtonChecked(12021));
        EXPECT_TRUE(d.IsDlgButtonChecked(12016));
        EXPECT_FALSE(d.IsDlgButtonChecked(12017));
        EXPECT_FALSE(d.IsDlgButtonChecked(12018));
        for (int box : {12002, 12003, 12008, 12009, 12011, 12004, 12005, 12006, 12007, 12010, 12015})
            EXPECT_TRUE(d.IsDlgButtonChecked(box)) << box;
        EXPECT_EQ(d.GetDlgItemText(12012), L"3");
        EXPECT_EQ(d.GetDlgItemText(12013), L"8");
        EXPECT_EQ(d.GetDlgItemText(12014), L"6");
        EXPECT_EQ(d.GetDlgItemText(12027), L"7");
        EXPECT_TRUE(d.IsDlgButtonChecked(12019));
        EXPECT_FALSE(d.IsControlEnabled(12026));
        EXPECT_FALSE(d.IsControlEnabled(12027));
        d.UserClick(dk::IDCANCEL);
    });
    EXPECT_EQ(result, dk::IDCANCEL);
    EXPECT_EQ(WrittenOrder(), kMainValues);
    for (const std::wstring& name : kMainValues) EXPECT_EQ(Stored(name), DefaultTextOf(name)) << name;
}

// Changes of the method, the lists, the side radios and the three spacing edit boxes are
// written at once and stay after Cancel.
TEST_F(MainDialog, ImmediateWritesSurviveCancel) {
    Run<MensorDlg>([](dk::Dialog& d) {
        d.UserClick(23003);
        d.UserSelect(23013, L"하단배치 우선");
        d.UserSelect(23016, L"상단배치 우선");
        d.UserSelect(23006, L"5");
        d.UserClick(12021);
        d.UserClick(12017);
        d.UserType(12012, L"2.5");
        d.UserType(12013, L"8.5mm");
        d.UserType(12014, L"");
        d.UserClick(dk::IDCANCEL);
    });
    const Values expected = {{L"Method", L"2"},          {L"m_HoleDim_Arrange", L"2"}, {L"m_CircleDim_Arrange", L"1"},
                             {L"m_DecimalPlace", L"5"},  {L"m_ProjFrontSide", L"1"},   {L"m_ProjRightSide", L"1"},
                             {L"mNonDimGapDimType3", L"2.5"}, {L"mDimHeight", L"8.5mm"}, {L"mDimGap", L""}};
    for (const auto& [name, text] : expected) EXPECT_EQ(Stored(name), text) << name;
}

// Check boxes and the layer name are stored only by OK: clicked and cancelled, they stay.
TEST_F(MainDialog, CancelKeepsCheckBoxesAndLayer) {
    Run<MensorDlg>([](dk::Dialog& d) {
        d.UserClick(12002);
        d.UserClick(12018);
        d.UserClick(12019);
        d.UserType(12027, L"12");
        d.UserClick(dk::IDCANCEL);
    });
    EXPECT_EQ(Stored(L"mIsHoleDim"), L"1");
    EXPECT_EQ(Stored(L"mIsNonDimLinePoint"), L"0");
    EXPECT_EQ(Stored(L"mIsCurLayer"), L"1");
    EXPECT_EQ(Stored(L"mLayer"), L"7");
}

// Every keystroke in the first-distance box writes the whole text so far, the empty one too.
TEST_F(MainDialog, EachKeystrokeIsWritten) {
    Run<MensorDlg>([](dk::Dialog& d) {
        d.UserSetText(12013, L"");
        EXPECT_EQ(Stored(L"mDimHeight"), L"");
        d.UserSetText(12013, L"1");
        EXPECT_EQ(Stored(L"mDimHeight"), L"1");
        d.UserSetText(12013, L"12");
        EXPECT_EQ(Stored(L"mDimHeight"), L"12");
        d.UserClick(dk::IDCANCEL);
    });
    EXPECT_EQ(Stored(L"mDimHeight"), L"12");
}

// OK stores every value of the dialog as the controls show it, in load order, and the confirm
// code's opener reloads the record from them.
TEST_F(MainDialog, OkStoresEveryValueAndReloads) {
    ASSERT_EQ(Startup(), 0);
    Store(L"mDimGap", L"4");
    dk::ScriptedPresenter presenter([](dk::Dialog& d) {
        d.UserClick(23002);
        for (int box : {12002, 12003, 12008, 12009, 12011, 12004, 12005, 12006, 12007, 12010, 12015, 12018, 12019})
            d.UserClick(box);
        d.UserSelect(23006, 0);
        d.UserClick(12021);
        d.UserType(12027, L"12");
        d.UserType(12012, L"1.5");
        // From here on an empty store shows what OK writes, and in which order.
        UsePrivateRegistry();
        d.UserClick(dk::IDOK);
    });
    host().StartCommand();
    EXPECT_EQ(host().SendEvent(VEX_CODE_CONFIRM), 0);
    EXPECT_EQ(presenter.Shown(), (std::vector<int>{23000}));

    const Values expected = {
        {L"Method", L"1"},           {L"mIsHoleDim", L"0"},          {L"mIsFilletDim", L"0"},
        {L"mIsChamferDim", L"0"},    {L"mIsCircleDim", L"0"},        {L"mIsArcDim", L"0"},
        {L"m_HoleDim_Arrange", L"0"}, {L"m_CircleDim_Arrange", L"0"}, {L"m_DecimalPlace", L"0"},
        {L"m_ProjFrontSide", L"1"},  {L"m_ProjRightSide", L"0"},     {L"mIsNonDimLinePoint", L"1"},
        {L"mIsNonDimBetweenArc", L"0"}, {L"mIsNonDimHoleCenter", L"0"}, {L"mIsNonDimCircleCenter", L"0"},
        {L"mIsNonDimArcCenter", L"0"}, {L"mIsNonDimGapDimType3", L"0"}, {L"mNonDimGapDimType3", L"1.5"},
        {L"mIsNonDimCenterLine", L"0"}, {L"mDimHeight", L"8"},       {L"mDimGap", L"4"},
        {L"mIsCurLayer", L"0"},      {L"mLayer", L"12"}};
    ASSERT_EQ(expected.size(), kMainValues.size());
    // The dialog's 23 first, then the defaults of the others written by the reload.
    std::vector<std::wstring> order = WrittenOrder();
    ASSERT_EQ(order.size(), size_t(kSettingsValueCount));
    EXPECT_EQ(std::vector<std::wstring>(order.begin(), order.begin() + 23), kMainValues);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].first, kMainValues[i]);
        EXPECT_EQ(Stored(expected[i].first), expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(settings().Method, 2);
    EXPECT_FALSE(settings().mIsHoleDim);
    EXPECT_FALSE(settings().m_ProjFrontSide);
    EXPECT_EQ(settings().mIsCurLayer, 0);
    EXPECT_EQ(settings().mLayer, L"12");
    EXPECT_DOUBLE_EQ(settings().mNonDimGapDimType3, 1.5);
    EXPECT_DOUBLE_EQ(settings().mDimGap, 4.0);
}

// Cancel through the confirm code leaves the record as it was, though the method was written.
TEST_F(MainDialog, CancelDoesNotReload) {
    ASSERT_EQ(Startup(), 0);
    dk::ScriptedPresenter presenter([](dk::Dialog& d) {
        d.UserClick(23003);
        d.UserClick(dk::IDCANCEL);
    });
    host().StartCommand();
    int methodBefore = settings().Method;
    EXPECT_EQ(host().SendEvent(VEX_CODE_CONFIRM), 0);
    EXPECT_EQ(presenter.Shown(), (std::vector<int>{23000}));
    EXPECT_EQ(Stored(L"Method"), L"2");
    EXPECT_EQ(settings().Method, methodBefore);
}

// The picture follows the method radio buttons; a stored method outside 0..3 checks the last
// radio button but shows the overall picture, and OK stores it back unchanged.
TEST_F(MainDialog, MethodPictureFollowsTheMethod) {
    const std::pair<int, int> radios[] = {{23002, 12006}, {23003, 12007}, {23004, 12008}, {23001, 12005}};
    Run<MensorDlg>([&radios](dk::Dialog& d) {
        for (const auto& [radio, bitmap] : radios) {
            d.UserClick(radio);
            EXPECT_TRUE(SamePixels(d.PictureBitmap(12028), bitmap)) << radio;
        }
        d.UserClick(dk::IDCANCEL);
    });
    EXPECT_EQ(Stored(L"Method"), L"0");

    Store(L"Method", L"7");
    Run<MensorDlg>([](dk::Dialog& d) {
        EXPECT_TRUE(d.IsDlgButtonChecked(23004));
        EXPECT_TRUE(SamePixels(d.PictureBitmap(12028), 12005));
        d.UserClick(dk::IDOK);
    });
    EXPECT_EQ(Stored(L"Method"), L"7");
}

// The layer label and edit box are enabled exactly while 12019 is unchecked, from the stored
// flag on and at every click.
TEST_F(MainDialog, LayerControlsFollowCurrentLayerBox) {
    Store(L"mIsCurLayer", L"0");
    Run<MensorDlg>([](dk::Dialog& d) {
        EXPECT_TRUE(d.IsControlEnabled(12026));
        EXPECT_TRUE(d.IsControlEnabled(12027));
        d.UserClick(12019);
        EXPECT_FALSE(d.IsControlEnabled(12026));
        EXPECT_FALSE(d.IsControlEnabled(12027));
        EXPECT_FALSE(d.UserType(12027, L"9"));
        d.UserClick(12019);
        EXPECT_TRUE(d.IsControlEnabled(12026));
        EXPECT_TRUE(d.UserType(12027, L"9"));
        d.UserClick(dk::IDOK);
    });
    EXPECT_EQ(Stored(L"mIsCurLayer"), L"0");
    EXPECT_EQ(Stored(L"mLayer"), L"9");
}

// A stored list index outside its list leaves the list without a selection and is stored back
// unchanged by OK; a stored side other than 0 checks the second radio button.
TEST_F(MainDialog, OutOfRangeValuesAreKept) {
    Store(L"m_DecimalPlace", L"9");
    Store(L"m_HoleDim_Arrange", L"-1");
    Store(L"m_CircleDim_Arrange", L"2x");
    Store(L"m_ProjFrontSide", L"5");
    Run<MensorDlg>([](dk::Dialog& d) {
        EXPECT_EQ(d.Control(23006)->selection, -1);
        EXPECT_EQ(d.Control(23013)->selection, -1);
        EXPECT_EQ(d.SelectedItemText(23016), L"하단배치 우선");
        EXPECT_TRUE(d.IsDlgButtonChecked(12021));
        d.UserClick(dk::IDOK);
    });
    EXPECT_EQ(Stored(L"m_DecimalPlace"), L"9");
    EXPECT_EQ(Stored(L"m_HoleDim_Arrange"), L"-1");
    EXPECT_EQ(Stored(L"m_CircleDim_Arrange"), L"2");  // stored as the integer it was read as
    EXPECT_EQ(Stored(L"m_ProjFrontSide"), L"5");
}

// Check-box texts are read as "1" without regard to anything else: other texts uncheck.
TEST_F(MainDialog, CheckBoxesReadOnlyOneAsChecked) {
    const std::pair<const wchar_t*, bool> cases[] = {{L"1", true}, {L"0", false}, {L" 1", false},
                                                     {L"01", false}, {L"yes", false}, {L"", false}};
    for (const auto& [text, checked] : cases) {
        Store(L"mIsArcDim", text);
        Run<MensorDlg>([text = text, checked = checked](dk::Dialog& d) {
            EXPECT_EQ(d.IsDlgButtonChecked(12011) != 0, checked) << text;
            d.UserClick(dk::IDCANCEL);
        });
    }
}

// Each detail button opens its own dialog over the main dialog; a detail value confirmed with
// OK stays when the main dialog is then cancelled.
TEST_F(MainDialog, DetailButtonsOpenTheirDialogs) {
    const std::pair<int, int> buttons[] = {{12022, 12014}, {12023, 23002}, {12024, 23003}, {12025, 23004}};
    for (const auto& [button, dialog] : buttons) {
        dk::ScriptedPresenter presenter([&, button = button](dk::Dialog& d) {
            if (d.TemplateId() == 23000) {
                d.UserClick(button);
                d.UserClick(dk::IDCANCEL);
            } else {
                d.UserClick(dk::IDOK);
            }
        });
        OpenSettingsDialog();
        EXPECT_EQ(presenter.Shown(), (std::vector<int>{23000, dialog}));
    }
    EXPECT_EQ(Stored(L"m_Method1_UpDown_0"), L"1");
    EXPECT_EQ(Stored(L"mIsMethod4OriginPt"), L"0");

    dk::ScriptedPresenter presenter([](dk::Dialog& d) {
        if (d.TemplateId() == 23000) {
            d.UserClick(12024);
            d.UserClick(dk::IDCANCEL);
            return;
        }
        d.UserClick(12130);
        d.UserClick(dk::IDOK);
    });
    OpenSettingsDialog();
    EXPECT_EQ(Stored(L"mIsAbsolutePosition"), L"1");
}

// The side radios show the side the run will take for any stored text (the run reads the
// first side only from exactly "0"), and OK writes back what they show.
TEST_F(MainDialog, SideRadiosShowTheRunsReading) {
    struct Case {
        const wchar_t* text;
        bool firstSide;
        const wchar_t* afterOk;
    };
    const Case cases[] = {
        {L"0", true, L"0"},  {L"1", false, L"1"},  {L"x", false, L"1"}, {L"", false, L"1"},
        {L" 0", false, L"1"}, {L"00", false, L"1"}, {L"2", false, L"2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << std::string(c.text, c.text + wcslen(c.text)) << "\"");
        Store(L"m_ProjFrontSide", c.text);
        Store(L"m_ProjRightSide", c.text);
        LoadSettings();
        ASSERT_EQ(settings().m_ProjFrontSide, c.firstSide);
        ASSERT_EQ(settings().m_ProjRightSide, c.firstSide);
        Run<MensorDlg>([&](dk::Dialog& d) {
            EXPECT_EQ(d.IsDlgButtonChecked(12020), c.firstSide);
            EXPECT_EQ(d.IsDlgButtonChecked(12021), !c.firstSide);
            EXPECT_EQ(d.IsDlgButtonChecked(12016), c.firstSide);
            EXPECT_EQ(d.IsDlgButtonChecked(12017), !c.firstSide);
            d.UserClick(dk::IDOK);
        });
        EXPECT_EQ(Stored(L"m_ProjFrontSide"), c.afterOk);
        EXPECT_EQ(Stored(L"m_ProjRightSide"), c.afterOk);
        LoadSettings();
        EXPECT_EQ(settings().m_ProjFrontSide, c.firstSide);
    }
}

// OK stores the dialog's values in one transaction: a load in another process while the user
// presses OK over and over sees the four callout switches all on or all off, never half the
// new set (hole callouts off and the other three on).
TEST_F(MainDialog, OkIsOneSaveForAnyOtherProcess) {
    ASSERT_EQ(Startup(), 0);
    for (const wchar_t* name : {L"mIsHoleDim", L"mIsFilletDim", L"mIsChamferDim", L"mIsCircleDim"}) Store(name, L"1");
    const pid_t saver = fork();
    if (saver == 0) {
        // Every OK turns every check box over, so the four switches go on and off together.
        for (int round = 0; round < 150; ++round) {
            dk::ScriptedPresenter presenter([](dk::Dialog& d) {
                for (int box : {12002, 12003, 12008, 12009, 12011, 12004, 12005, 12006, 12007, 12010, 12015})
                    d.UserClick(box);
                d.UserClick(dk::IDOK);
            });
            OpenSettingsDialog();
        }
        _exit(0);
    }
    int mixed = 0, reads = 0, status = 0;
    while (waitpid(saver, &status, WNOHANG) == 0) {
        std::map<std::wstring, std::wstring> seen;
        for (const auto& v : vexreg::ListValues(L"SOFTWARE\\Strelvax\\VEX\\Mensor").values) seen[v.first] = v.second;
        ++reads;
        const std::wstring hole = seen[L"mIsHoleDim"];
        if (seen[L"mIsFilletDim"] != hole || seen[L"mIsChamferDim"] != hole || seen[L"mIsCircleDim"] != hole) ++mixed;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_GT(reads, 0);
    EXPECT_EQ(mixed, 0) << mixed << " of " << reads << " reads saw half a save";
}
