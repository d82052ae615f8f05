// The dialog framework on a small template of its own: radio groups, check boxes, lists and
// edit boxes as the user and the program change them, data exchange, the events handlers get,
// nested modal runs, the resource switch and the bitmap painter.
#include "dialogkit/Canvas.h"
#include "dialogkit/Dialog.h"
#include "dialogkit/ScriptedPresenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dk::ControlKind;
using dk::Notify;

constexpr int kOuter = 100, kInner = 200;
enum : int {
    kRadioA1 = 1001, kRadioA2, kRadioB1, kRadioB2, kCheck, kPlainCheck, kEdit, kList, kOpenInner, kPicture,
};

dk::ControlTemplate Ctl(int id, ControlKind kind, uint32_t style = 0, int bitmap = 0) {
    dk::ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.text = kind == ControlKind::Edit ? L"" : L"c" + std::to_wstring(id);
    c.rect = {0, 0, 40, 10};
    c.style = style;
    c.bitmap = bitmap;
    return c;
}

dk::ResourceModule MakeModule() {
    dk::ResourceModule module("test");
    dk::DialogTemplate outer;
    outer.id = kOuter;
    outer.caption = L"outer";
    outer.controls = {
        Ctl(kRadioA1, ControlKind::RadioButton, dk::kGroupStart | dk::kAutoToggle),
        Ctl(kEdit, ControlKind::Edit),  // not a radio button: stays out of the group
        Ctl(kRadioA2, ControlKind::RadioButton, dk::kAutoToggle),
        Ctl(kRadioB1, ControlKind::RadioButton, dk::kGroupStart | dk::kAutoToggle),
        Ctl(kRadioB2, ControlKind::RadioButton, dk::kAutoToggle),
        Ctl(kCheck, ControlKind::CheckBox, dk::kGroupStart | dk::kAutoToggle),
        Ctl(kPlainCheck, ControlKind::CheckBox),
        Ctl(kList, ControlKind::DropDownList, dk::kNoTyping),
        Ctl(kOpenInner, ControlKind::PushButton),
        Ctl(kPicture, ControlKind::Picture, 0, 7),
        Ctl(dk::IDOK, ControlKind::PushButton),
        Ctl(dk::IDCANCEL, ControlKind::PushButton),
    };
    module.AddDialog(outer);
    dk::DialogTemplate inner;
    inner.id = kInner;
    inner.controls = {Ctl(dk::IDOK, ControlKind::PushButton, dk::kDefaultButton), Ctl(dk::IDCANCEL, ControlKind::PushButton)};
    module.AddDialog(inner);
    module.AddBitmap(7, dk::Bitmap(3, 2, 0x112233));
    module.AddBitmap(8, dk::Bitmap(5, 5, 0x445566));
    return module;
}

class InnerDialog : public dk::Dialog {
public:
    InnerDialog() : dk::Dialog(kInner) {}
};

class OuterDialog : public dk::Dialog {
public:
    OuterDialog() : dk::Dialog(kOuter) {
        On(Notify::Clicked, kCheck, [this] { events.push_back("check " + std::to_string(IsDlgButtonChecked(kCheck))); });
        On(Notify::Clicked, kRadioA2, [this] { events.push_back("radioA2"); });
        On(Notify::SelectionChanged, kList, [this] { events.push_back("list " + std::to_string(list.GetCurSel())); });
        On(Notify::TextChanged, kEdit, [this] {
            UpdateData(true);
            events.push_back("text '" + std::string(text.begin(), text.end()) + "'");
        });
        On(Notify::Clicked, kOpenInner, [this] {
            InnerDialog inner;
            innerResult = inner.DoModal();
            events.push_back("inner " + std::to_string(innerResult));
        });
    }
    bool OnInitDialog() override {
        dk::Dialog::OnInitDialog();
        list.AddString(L"zero");
        list.AddString(L"one");
        initialised = true;
        return true;
    }
    void DoDataExchange(dk::DataExchange& dx) override {
        dx.Control(kList, list);
        dx.Check(kCheck, checkFlag);
        dx.Text(kEdit, text);
        dx.Radio(kRadioA1, groupA);
        dx.Radio(kRadioB1, groupB);
    }

    dk::ComboBox list;
    int checkFlag = 0;
    std::wstring text;
    int groupA = 1;
    int groupB = -1;
    int innerResult = 0;
    bool initialised = false;
    std::vector<std::string> events;
};

class DialogKit : public ::testing::Test {
protected:
    dk::ResourceModule module_ = MakeModule();
    dk::ResourceScope scope_{module_};
};

}  // namespace

// Auto radio buttons clear only their own group, and the data exchange reads each group's
// position counting radio buttons alone.
TEST_F(DialogKit, RadioGroupsAreSeparate) {
    OuterDialog dlg;
    dk::ScriptedPresenter script([&](dk::Dialog& d) {
        EXPECT_TRUE(d.IsDlgButtonChecked(kRadioA2));  // loaded from groupA = 1
        EXPECT_FALSE(d.IsDlgButtonChecked(kRadioB1) || d.IsDlgButtonChecked(kRadioB2));
        EXPECT_TRUE(d.UserClick(kRadioB2));
        EXPECT_TRUE(d.UserClick(kRadioA1));
        EXPECT_TRUE(d.IsDlgButtonChecked(kRadioA1));
        EXPECT_FALSE(d.IsDlgButtonChecked(kRadioA2));
        EXPECT_TRUE(d.IsDlgButtonChecked(kRadioB2));
        d.UserClick(dk::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), dk::IDOK);
    EXPECT_EQ(dlg.groupA, 0);
    EXPECT_EQ(dlg.groupB, 1);
}

// CheckRadioButton works on the id range it is given, whatever the groups.
TEST_F(DialogKit, CheckRadioButtonByIdRange) {
    OuterDialog dlg;
    dk::ScriptedPresenter script([&](dk::Dialog& d) {
        d.CheckRadioButton(kRadioA2, kRadioB1, kRadioB1);
        EXPECT_FALSE(d.IsDlgButtonChecked(kRadioA2));
        EXPECT_TRUE(d.IsDlgButtonChecked(kRadioB1));
        d.EndDialog(dk::IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), dk::IDCANCEL);
}

// The user's changes reach the handlers as events after the control changed; the program's
// own changes report nothing, except new text set into an edit box.
TEST_F(DialogKit, EventsFollowTheUsersChanges) {
    OuterDialog dlg;
    dk::ScriptedPresenter script([&](dk::Dialog& d) {
        d.UserClick(kCheck);
        d.UserClick(kPlainCheck);  // not an auto check box: the click leaves it alone
        EXPECT_FALSE(d.IsDlgButtonChecked(kPlainCheck));
        d.UserSelect(kList, 1);
        d.CheckDlgButton(kCheck, 0);
        d.UserSetText(kEdit, L"ab");
        d.SetDlgItemText(kEdit, L"ab");   // same text, still a change of the control
        dlg.UpdateData(false);            // data exchange sets only text that differs
        d.UserSelect(kList, L"zero");
        d.EndDialog(dk::IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"check 1", "list 1", "text 'ab'", "text 'ab'", "list 0"}));
}

// Typing reports every key with the whole text so far, after one change that empties the box.
TEST_F(DialogKit, TypingReportsEachKey) {
    OuterDialog dlg;
    dk::ScriptedPresenter script([&](dk::Dialog& d) {
        d.UserSetText(kEdit, L"x");
        dlg.events.clear();
        d.UserType(kEdit, L"12");
        EXPECT_EQ(d.GetDlgItemText(kEdit), L"12");
    });
    dlg.DoModal();
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"text ''", "text '1'", "text '12'"}));
}

// Disabled controls, actions of the wrong kind, items outside the list and anything after the
// dialog has ended are refused and change nothing.
TEST_F(DialogKit, RefusedActionsChangeNothing) {
    OuterDialog dlg;
    dk::ScriptedPresenter script([&](dk::Dialog& d) {
        d.EnableControl(kCheck, false);
        EXPECT_FALSE(d.UserClick(kCheck));
        EXPECT_FALSE(d.IsDlgButtonChecked(kCheck));
        EXPECT_FALSE(d.UserSelect(kList, 2));
        EXPECT_FALSE(d.UserSelect(kList, L"two"));
        EXPECT_FALSE(d.UserSetText(kList, L"typed"));
        EXPECT_FALSE(d.UserClick(kPicture));
        EXPECT_FALSE(d.UserClick(4711));
        EXPECT_EQ(d.Control(kList)->selection, -1);
        d.UserClick(dk::IDCANCEL);
        EXPECT_FALSE(d.UserClick(kRadioB1));
    });
    EXPECT_EQ(dlg.DoModal(), dk::IDCANCEL);
    EXPECT_TRUE(dlg.events.empty());
}

// OK without a handler of its own takes the controls into the members and ends with IDOK;
// Cancel leaves the members as they were.
TEST_F(DialogKit, OkExchangesCancelDoesNot) {
    for (int button : {dk::IDOK, dk::IDCANCEL}) {
        OuterDialog dlg;
        dk::ScriptedPresenter script([&](dk::Dialog& d) {
            d.UserClick(kCheck);
            dlg.checkFlag = 0;  // as a handler could leave it
            d.UserClick(button);
        });
        EXPECT_EQ(dlg.DoModal(), button);
        EXPECT_EQ(dlg.checkFlag, button == dk::IDOK ? 1 : 0);
    }
}

// A dialog opened from a handler runs over the one that opened it, which stays open and
// carries on with the result once the inner dialog has ended.
TEST_F(DialogKit, NestedDialogRunsOverItsParent) {
    OuterDialog outer;
    dk::ScriptedPresenter script([&](dk::Dialog& d) {
        if (d.TemplateId() == kInner) {
            EXPECT_TRUE(outer.IsOpen());
            EXPECT_FALSE(outer.HasEnded());
            d.UserClick(dk::IDOK);
            return;
        }
        d.UserClick(kOpenInner);
        EXPECT_EQ(outer.innerResult, dk::IDOK);
        d.UserClick(dk::IDCANCEL);
    });
    EXPECT_EQ(outer.DoModal(), dk::IDCANCEL);
    EXPECT_EQ(script.Shown(), (std::vector<int>{kOuter, kInner}));
    EXPECT_EQ(outer.events, (std::vector<std::string>{"inner 1"}));
}

// A dialog the script leaves open ends as if its window was closed.
TEST_F(DialogKit, DialogLeftOpenIsCancelled) {
    OuterDialog dlg;
    dk::ScriptedPresenter script([](dk::Dialog&) {});
    EXPECT_EQ(dlg.DoModal(), dk::IDCANCEL);
    EXPECT_EQ(script.LeftOpen(), 1);
    EXPECT_FALSE(dlg.IsOpen());
}

// Without its template in the current module, or without a presentation, nothing is shown
// and the dialog's initialisation does not run.
TEST_F(DialogKit, DoModalFailsWithoutTemplateOrPresenter) {
    {
        OuterDialog dlg;
        EXPECT_EQ(dlg.DoModal(), -1);  // no presenter installed
        EXPECT_FALSE(dlg.initialised);
    }
    dk::ScriptedPresenter script([](dk::Dialog& d) { d.EndDialog(dk::IDOK); });
    dk::ResourceModule other("other");
    {
        dk::ResourceScope otherScope(other);
        OuterDialog dlg;
        EXPECT_EQ(dlg.DoModal(), -1);
        EXPECT_FALSE(dlg.initialised);
    }
    OuterDialog dlg;  // the test module is current again
    EXPECT_EQ(dlg.DoModal(), dk::IDOK);
    EXPECT_TRUE(dlg.initialised);
}

// Scopes nest and restore the module before them; loaded bitmaps are the caller's copies, and
// a picture's image is replaced, not shared.
TEST_F(DialogKit, ResourcesAndPictures) {
    EXPECT_EQ(dk::CurrentResources(), &module_);
    dk::ResourceModule other("other");
    {
        dk::ResourceScope inner(other);
        EXPECT_EQ(dk::CurrentResources(), &other);
        EXPECT_EQ(dk::LoadBitmap(7), nullptr);
    }
    EXPECT_EQ(dk::CurrentResources(), &module_);
    auto copy = dk::LoadBitmap(7);
    ASSERT_NE(copy, nullptr);
    copy->pixels[0] = 0;
    EXPECT_EQ(module_.FindBitmap(7)->pixels[0], 0x112233u);

    OuterDialog dlg;
    dk::ScriptedPresenter script([&](dk::Dialog& d) {
        ASSERT_NE(d.PictureBitmap(kPicture), nullptr);
        EXPECT_EQ(d.PictureBitmap(kPicture)->width, 3);  // from the template
        uint64_t before = d.Control(kPicture)->imageSerial;
        d.SetPictureBitmap(kPicture, dk::LoadBitmap(8));
        EXPECT_EQ(d.PictureBitmap(kPicture)->width, 5);
        EXPECT_NE(d.Control(kPicture)->imageSerial, before);
        d.SetPictureBitmap(kPicture, dk::LoadBitmap(99));  // no such bitmap: the picture is empty
        EXPECT_EQ(d.PictureBitmap(kPicture), nullptr);
    });
    dlg.DoModal();
}

// The painter marks what it draws and nothing else, averaged down to the target size.
TEST(Canvas, PaintsOnlyWhereItDraws) {
    dk::Canvas canvas(40, 20, 0xFFFFFF);
    canvas.Line(5, 10, 35, 10, 2.0, 0x000000);
    canvas.Text(2, 2, L"1", 6.0, 0xFF0000);
    dk::Bitmap b = canvas.Finish();
    ASSERT_EQ(b.width, 40);
    ASSERT_EQ(b.height, 20);
    EXPECT_EQ(b.At(20, 9), 0x000000u);   // on the line
    EXPECT_EQ(b.At(20, 15), 0xFFFFFFu);  // clear of it
    EXPECT_EQ(b.At(38, 18), 0xFFFFFFu);
    bool red = false;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 8; ++x) red = red || ((b.At(x, y) >> 16) == 0xFF && (b.At(x, y) & 0xFFFF) < 0xC0C0);
    EXPECT_TRUE(red);
    EXPECT_GT(dk::Canvas::TextWidth(L"12", 6.0), dk::Canvas::TextWidth(L"1", 6.0));
}
