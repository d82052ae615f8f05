// The four detail dialogs: the defaults they write and show when they open on an empty store,
// the lists written at once, the check boxes stored only by OK, the origin controls of the
// axis-coordinate dialog, and stored indexes outside a list.
#include "dialogs/DialogValues.h"
#include "dialogs/MensorMethod1Dlg.h"
#include "dialogs/MensorMethod2Dlg.h"
#include "dialogs/MensorMethod3Dlg.h"
#include "dialogs/MensorMethod4Dlg.h"
#include "DialogTestSupport.h"

#include <functional>
#include <map>
#include <vector>

namespace {

using Script = dk::ScriptedPresenter::Script;

// The placement values of one method in block order.
std::vector<std::wstring> PlacementNames(int method) {
    std::wstring p = L"m_Method" + std::to_wstring(method) + L"_";
    std::vector<std::wstring> names = {p + L"UpDown_0", p + L"LeftRight_0"};
    for (int c = 1; c <= 4; ++c)
        for (const wchar_t* field : {L"UpDown1_", L"LeftRight1_", L"UpDown2_", L"LeftRight2_"})
            names.push_back(p + field + std::to_wstring(c));
    return names;
}

// Lists of the placement block as the dialogs lay them out, in block order.
const int kMethod1Lists[18] = {12036, 12037, 12023, 12024, 23010, 23011, 12025, 12026, 23012,
                               23013, 12027, 12028, 23014, 23015, 12033, 12034, 23016, 23017};

// What the placement lists show on an empty store, in block order (the same for every method).
const std::vector<std::wstring> kPlacementShown = {
    L"아래", L"왼쪽",                              // single view
    L"위", L"왼쪽", L"아래", L"왼쪽",                // configuration 1
    L"아래", L"왼쪽", L"위", L"왼쪽",                // configuration 2
    L"아래", L"왼쪽", L"아래", L"오른쪽",            // configuration 3
    L"아래", L"오른쪽", L"아래", L"왼쪽"};           // configuration 4

struct DetailCase {
    const char* name;
    int method;
    std::function<int(const Script&)> run;
    std::vector<int> placementLists;
    std::vector<std::wstring> values;  // every value of the dialog, in load order
};

std::vector<int> Consecutive(int first, int count) {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) ids.push_back(first + i);
    return ids;
}

std::vector<DetailCase> Cases() {
    std::vector<DetailCase> cases;
    auto method3Values = [] {
        std::vector<std::wstring> v = {L"mIsAbsolutePosition"};
        for (const std::wstring& n : PlacementNames(3)) v.push_back(n);
        v.push_back(L"m_Method3_UpDown_Dir_0");
        v.push_back(L"m_Method3_LeftRight_Dir_0");
        for (int c = 1; c <= 4; ++c)
            for (const wchar_t* f : {L"UpDown1_Dir_", L"LeftRight1_Dir_", L"UpDown2_Dir_", L"LeftRight2_Dir_"})
                v.push_back(std::wstring(L"m_Method3_") + f + std::to_wstring(c));
        return v;
    };
    auto method4Values = [] {
        std::vector<std::wstring> v = {L"mIsMethod4OriginPt"};
        for (int i = 1; i <= 10; ++i) v.push_back(L"m_DecimalPlace" + std::to_wstring(i));
        for (const std::wstring& n : PlacementNames(4)) v.push_back(n);
        v.push_back(L"m_Method4_OriginPt_0");
        for (int c = 1; c <= 4; ++c) {
            v.push_back(L"m_Method4_OriginPt1_" + std::to_wstring(c));
            v.push_back(L"m_Method4_OriginPt2_" + std::to_wstring(c));
        }
        return v;
    };
    std::vector<int> method4Lists = {12092, 12093};
    for (int id : Consecutive(12095, 16)) method4Lists.push_back(id);
    cases.push_back({"overall", 1, [](const Script& s) { return DialogTest::Run<MensorMethod1Dlg>(s); },
                     std::vector<int>(std::begin(kMethod1Lists), std::end(kMethod1Lists)), PlacementNames(1)});
    cases.push_back({"step", 2, [](const Script& s) { return DialogTest::Run<MensorMethod2Dlg>(s); },
                     Consecutive(12038, 18), PlacementNames(2)});
    cases.push_back({"serial", 3, [](const Script& s) { return DialogTest::Run<MensorMethod3Dlg>(s); },
                     Consecutive(12056, 18), method3Values()});
    cases.push_back({"axis", 4, [](const Script& s) { return DialogTest::Run<MensorMethod4Dlg>(s); }, method4Lists,
                     method4Values()});
    return cases;
}

class DetailDialogs : public DialogTest {};

}  // namespace

// Each dialog opened on an empty store writes the defaults of exactly its own values and shows
// the default placements; the serial and axis dialogs also their directions, decimals and
// origins.
TEST_F(DetailDialogs, OpenOnEmptyStoreWithDefaults) {
    for (const DetailCase& c : Cases()) {
        UsePrivateRegistry();
        int result = c.run([&](dk::Dialog& d) {
            for (size_t i = 0; i < c.placementLists.size(); ++i)
                EXPECT_EQ(d.SelectedItemText(c.placementLists[i]), kPlacementShown[i]) << c.name << " " << i;
            if (d.TemplateId() == 23003) {
                EXPECT_FALSE(d.IsDlgButtonChecked(12130));
                for (int id = 12074; id <= 12091; ++id) {
                    const wchar_t* shown = id % 2 == 0 ? L"아래->위" : id == 12091 ? L"오른쪽->왼쪽" : L"왼쪽->오른쪽";
                    EXPECT_EQ(d.SelectedItemText(id), shown) << id;
                }
            }
            if (d.TemplateId() == 23004) {
                EXPECT_FALSE(d.IsDlgButtonChecked(12119));
                const wchar_t* decimals[10] = {L"1", L"2", L"2", L"1", L"1", L"2", L"2", L"2", L"2", L"2"};
                for (int i = 0; i < 10; ++i) EXPECT_EQ(d.SelectedItemText(12129 + i), decimals[i]) << i;
                std::map<int, std::wstring> origins = {{12094, L"좌하"}, {12111, L"좌하"}, {12112, L"좌상"},
                                                       {12113, L"좌하"}, {12114, L"좌하"}, {12115, L"좌하"},
                                                       {12116, L"좌하"}, {12117, L"좌하"}, {12118, L"우하"}};
                for (const auto& [id, text] : origins) {
                    EXPECT_EQ(d.SelectedItemText(id), text) << id;
                    EXPECT_TRUE(d.IsControlEnabled(id)) << id;
                }
                EXPECT_EQ(d.Control(12129)->items, (std::vector<std::wstring>{L"0", L"1", L"2", L"3"}));
                EXPECT_EQ(d.Control(12094)->items, (std::vector<std::wstring>{L"좌하", L"우하", L"우상", L"좌상"}));
            }
            d.UserClick(dk::IDCANCEL);
        });
        EXPECT_EQ(result, dk::IDCANCEL) << c.name;
        EXPECT_EQ(WrittenOrder(), c.values) << c.name;
        for (const std::wstring& name : c.values) EXPECT_EQ(Stored(name), DefaultTextOf(name)) << c.name;
    }
}

// A selection is written at once, whatever follows, and Cancel does not take it back.
TEST_F(DetailDialogs, SelectionIsWrittenAtOnce) {
    struct Row {
        size_t dialog;
        int list;
        const wchar_t* item;
        const wchar_t* value;
        const wchar_t* text;
    };
    const Row rows[] = {
        {0, 23013, L"오른쪽", L"m_Method1_LeftRight2_2", L"1"},
        {1, 12047, L"오른쪽", L"m_Method2_LeftRight2_2", L"1"},
        {1, 12038, L"위", L"m_Method2_UpDown_0", L"0"},
        {2, 12074, L"위->아래", L"m_Method3_UpDown_Dir_0", L"0"},
        {2, 12091, L"왼쪽->오른쪽", L"m_Method3_LeftRight2_Dir_4", L"0"},
        {2, 12073, L"오른쪽", L"m_Method3_LeftRight2_4", L"1"},
        {3, 12135, L"3", L"m_DecimalPlace7", L"3"},
        {3, 12118, L"좌상", L"m_Method4_OriginPt2_4", L"3"},
        {3, 12110, L"오른쪽", L"m_Method4_LeftRight2_4", L"1"},
    };
    std::vector<DetailCase> cases = Cases();
    for (const Row& row : rows) {
        cases[row.dialog].run([&](dk::Dialog& d) {
            ASSERT_TRUE(d.UserSelect(row.list, row.item)) << row.list;
            EXPECT_EQ(Stored(row.value), row.text) << row.list;
            d.UserClick(dk::IDCANCEL);
        });
        EXPECT_EQ(Stored(row.value), row.text) << row.list;
    }
}

// The serial and axis check boxes reach the store only through OK.
TEST_F(DetailDialogs, CheckBoxIsStoredOnlyByOk) {
    std::vector<DetailCase> cases = Cases();
    const std::tuple<size_t, int, const wchar_t*> boxes[] = {{2, 12130, L"mIsAbsolutePosition"},
                                                             {3, 12119, L"mIsMethod4OriginPt"}};
    for (const auto& [dialog, box, value] : boxes) {
        cases[dialog].run([box = box](dk::Dialog& d) {
            d.UserClick(box);
            d.UserClick(dk::IDCANCEL);
        });
        EXPECT_EQ(Stored(value), L"0");
        cases[dialog].run([box = box](dk::Dialog& d) {
            d.UserClick(box);
            d.UserClick(dk::IDOK);
        });
        EXPECT_EQ(Stored(value), L"1");
        cases[dialog].run([box = box](dk::Dialog& d) {
            EXPECT_TRUE(d.IsDlgButtonChecked(box));
            d.UserClick(box);
            d.UserClick(box);
            d.UserClick(dk::IDOK);
        });
        EXPECT_EQ(Stored(value), L"1");
    }
}

// OK writes every value of the dialog as the dialog shows it, the check box first, then the
// lists in load order.
TEST_F(DetailDialogs, OkWritesEveryValueInOrder) {
    for (const DetailCase& c : Cases()) {
        UsePrivateRegistry();
        c.run([&](dk::Dialog& d) {
            EXPECT_TRUE(d.UserSelect(c.placementLists[1], L"오른쪽"));
            // From here on an empty store shows what OK writes, and in which order.
            UsePrivateRegistry();
            d.UserClick(dk::IDOK);
        });
        EXPECT_EQ(WrittenOrder(), c.values) << c.name;
        std::wstring changed = PlacementNames(c.method)[1];  // LeftRight_0
        for (const std::wstring& name : c.values)
            EXPECT_EQ(Stored(name), name == changed ? L"1" : DefaultTextOf(name)) << c.name;
    }
}

// While the origin is picked by the user the nine origin labels and lists are disabled, and
// only they; other lists are still written as usual.
TEST_F(DetailDialogs, OriginControlsFollowPickedOrigin) {
    const std::vector<int> originControls = {12094, 12111, 12112, 12113, 12114, 12115, 12116, 12117, 12118,
                                             12120, 12121, 12122, 12123, 12124, 12125, 12126, 12127, 12128};
    auto allEnabled = [&](const dk::Dialog& d, bool enabled) {
        for (int id : originControls) EXPECT_EQ(d.IsControlEnabled(id), enabled) << id;
    };
    Run<MensorMethod4Dlg>([&](dk::Dialog& d) {
        allEnabled(d, true);
        d.UserClick(12119);
        allEnabled(d, false);
        EXPECT_TRUE(d.IsControlEnabled(12092));
        EXPECT_TRUE(d.IsControlEnabled(12129));
        EXPECT_FALSE(d.UserSelect(12111, 2));
        EXPECT_TRUE(d.UserSelect(12129, L"0"));
        EXPECT_TRUE(d.UserSelect(12095, L"아래"));
        d.UserClick(12119);
        allEnabled(d, true);
        d.UserClick(12119);
        d.UserClick(dk::IDCANCEL);
    });
    EXPECT_EQ(Stored(L"mIsMethod4OriginPt"), L"0");
    EXPECT_EQ(Stored(L"m_DecimalPlace1"), L"0");
    EXPECT_EQ(Stored(L"m_Method4_UpDown1_1"), L"1");

    Store(L"mIsMethod4OriginPt", L"1");
    Run<MensorMethod4Dlg>([&](dk::Dialog& d) {
        allEnabled(d, false);
        d.UserClick(dk::IDOK);
    });
    EXPECT_EQ(Stored(L"m_Method4_OriginPt2_1"), L"3");  // disabled lists are saved like the others
}

// A stored index outside its list shows no selection and is stored back unchanged by OK, unless
// an item is chosen.
TEST_F(DetailDialogs, OutOfRangeIndexesAreKept) {
    Store(L"m_Method1_UpDown_0", L"5");
    Store(L"m_Method1_LeftRight_0", L"-1");
    Store(L"m_Method1_UpDown1_1", L"2");
    Run<MensorMethod1Dlg>([](dk::Dialog& d) {
        EXPECT_EQ(d.Control(12036)->selection, -1);
        EXPECT_EQ(d.Control(12037)->selection, -1);
        EXPECT_EQ(d.Control(12023)->selection, -1);
        d.UserSelect(12023, L"아래");
        d.UserClick(dk::IDOK);
    });
    EXPECT_EQ(Stored(L"m_Method1_UpDown_0"), L"5");
    EXPECT_EQ(Stored(L"m_Method1_LeftRight_0"), L"-1");
    EXPECT_EQ(Stored(L"m_Method1_UpDown1_1"), L"1");

    Store(L"m_Method4_OriginPt1_3", L"4");
    Store(L"m_DecimalPlace10", L"6");
    Run<MensorMethod4Dlg>([](dk::Dialog& d) {
        EXPECT_EQ(d.Control(12115)->selection, -1);
        EXPECT_EQ(d.Control(12138)->selection, -1);
        d.UserClick(dk::IDOK);
    });
    EXPECT_EQ(Stored(L"m_Method4_OriginPt1_3"), L"4");
    EXPECT_EQ(Stored(L"m_DecimalPlace10"), L"6");
}
