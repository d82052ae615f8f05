// Templates of the settings dialogs: controls in tab order with their ids, texts and places in
// dialog units. Pictures name the bitmap they show from the start; the method picture of the
// main dialog is set by the dialog itself.
#include "dialogs/DialogTemplates.h"

#include "dialogs/DialogIds.h"

#include <map>

namespace {

using dk::ControlKind;
using dk::ControlTemplate;
using dk::kNoId;

// These equal the Windows IDOK and IDCANCEL values, and the detail dialogs reuse them because each
// dialog has its own control ids.
constexpr int kOk = 1;
constexpr int kCancel = 2;

// Every control passes through here, so a field added to the template needs a value in one place
// only. The rectangle is position and size, not two corners, and bitmap 0 means that the template
// names no picture.
ControlTemplate Make(int id, ControlKind kind, const wchar_t* text, int x, int y, int w, int h,
                     uint32_t style, int bitmap = 0) {
    ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.text = text;
    c.rect = {x, y, w, h};
    c.style = style;
    c.bitmap = bitmap;
    return c;
}

// Only the buttons given isDefault carry the default style; each detail dialog passes it for its
// OK button and no other.
ControlTemplate Button(int id, const wchar_t* text, int x, int y, int w, int h, bool isDefault = false) {
    return Make(id, ControlKind::PushButton, text, x, y, w, h,
                dk::kTabStop | (isDefault ? dk::kDefaultButton : 0u));
}
// Only the first radio of a group gets the group start and the tab stop. The main dialog lists
// other controls between 23001 and 23004, which works as one group as long as no control between
// them starts a new one; the next start is 12020.
ControlTemplate Radio(int id, const wchar_t* text, int x, int y, int w, int h, bool groupStart = false) {
    return Make(id, ControlKind::RadioButton, text, x, y, w, h,
                dk::kAutoToggle | (groupStart ? dk::kGroupStart | dk::kTabStop : 0u));
}
ControlTemplate Check(int id, const wchar_t* text, int x, int y, int w, int h) {
    return Make(id, ControlKind::CheckBox, text, x, y, w, h, dk::kAutoToggle | dk::kTabStop);
}
// The height spans the opened list, not just the closed box: rows 14 units apart, such as y 150
// and 164, both use a height of 44. The entries are not part of the template, so they have to be
// filled in elsewhere.
ControlTemplate List(int id, int x, int y, int w, int h) {
    return Make(id, ControlKind::DropDownList, L"", x, y, w, h, dk::kNoTyping | dk::kTabStop);
}
// Horizontal scrolling lets a value longer than the narrow box, 29 to 40 units in the main dialog,
// still be typed.
ControlTemplate Edit(int id, int x, int y, int w, int h) {
    return Make(id, ControlKind::Edit, L"", x, y, w, h, dk::kAutoHScroll | dk::kTabStop);
}
// Use this form when the label must be found by id, as the layer label 12026 and the origin
// captions 12120 to 12128; the overload below gives kNoId to fixed text.
ControlTemplate Label(int id, const wchar_t* text, int x, int y, int w, int h) {
    return Make(id, ControlKind::Label, text, x, y, w, h, dk::kStyleNone);
}
ControlTemplate Label(const wchar_t* text, int x, int y, int w, int h) { return Label(kNoId, text, x, y, w, h); }
// A group box is only a frame with a caption: without an id, a tab stop or a group start it does
// not decide which radios belong together.
ControlTemplate Group(const wchar_t* text, int x, int y, int w, int h) {
    return Make(kNoId, ControlKind::GroupBox, text, x, y, w, h, dk::kStyleNone);
}
// Picture controls take the size of their bitmap; the template's size is nominal.
ControlTemplate Picture(int id, int bitmap, int x, int y, int w, int h) {
    return Make(id, ControlKind::Picture, L"", x, y, w, h, dk::kStyleNone, bitmap);
}

// Returns the shell without controls; each caller assigns the complete control list afterwards.
dk::DialogTemplate Dialog(int id, const wchar_t* caption, int w, int h) {
    dk::DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.width = w;
    t.height = h;
    // Windows dialog units are derived from the font, so another face or size would rescale every
    // position and size in these templates.
    t.fontName = L"MS Shell Dlg";
    t.fontPoints = 8;
    t.style = dk::kModalFrame | dk::kCaption | dk::kSystemMenu;
    return t;
}

// The overall and the step method's detail dialogs share one layout; only the ids of their
// lists differ. The map takes the overall method's list ids to the dialog's own.
dk::DialogTemplate PlacementTemplate(int id, const wchar_t* caption, const std::map<int, int>& own) {
    // Positions are written once with the overall method's ids and translated here. For the step
    // method 12023 is entry 2 of kOverallListIds, so it becomes 12038 + 2 = 12040. at() throws
    // std::out_of_range for an id missing from the map, so a list added below must also be added
    // to kOverallListIds.
    auto L = [&](int overallId, int x, int y) { return List(own.at(overallId), x, y, 58, 44); };
    dk::DialogTemplate t = Dialog(id, caption, 488, 414);
    t.controls = {
        Button(kOk, L"확인", 191, 379, 50, 14, true),
        Button(kCancel, L"취소", 246, 379, 50, 14),
        Picture(12029, ids::kBitmapFirstAbove, 11, 130, 119, 110),
        Label(L"◆. 평면도치수 배치우선", 141, 137, 90, 8),
        L(12023, 153, 150),
        L(12024, 153, 164),
        Picture(12030, ids::kBitmapFirstBelow, 246, 130, 119, 110),
        Picture(12031, ids::kBitmapFirstLeft, 11, 246, 119, 110),
        Picture(12032, ids::kBitmapFirstRight, 246, 246, 119, 110),
        Label(L"◆. 하측면도치수 배치우선", 141, 183, 99, 8),
        L(23010, 153, 196),
        L(23011, 153, 211),
        Label(L"◆. 평면도치수 배치우선", 377, 137, 90, 8),
        Label(L"◆. 배면도치수 배치우선", 377, 184, 90, 8),
        L(12025, 388, 150),
        L(12026, 388, 165),
        L(23012, 388, 197),
        L(23013, 388, 212),
        Label(L"◆. 평면도치수 배치우선", 141, 255, 90, 8),
        Label(L"◆. 우측면도치수 배치우선", 141, 303, 98, 8),
        L(12027, 153, 268),
        L(12028, 153, 284),
        L(23014, 153, 316),
        L(23015, 153, 331),
        Label(L"◆. 평면도치수 배치우선", 377, 256, 90, 8),
        Label(L"◆. 좌측면도치수 배치우선", 377, 304, 99, 8),
        L(12033, 388, 269),
        L(12034, 388, 285),
        L(23016, 388, 317),
        L(23017, 388, 333),
        Picture(12035, ids::kBitmapSingleView, 12, 13, 119, 110),
        L(12036, 153, 37),
        L(12037, 153, 51),
        Label(L"◆. 치수 배치우선(단일형상)", 141, 22, 109, 8),
    };
    // Since the list order is the tab order, the single view's two lists come last although they
    // stand at the top of the dialog. Moving an entry for looks changes the keyboard path, not the
    // layout.
    return t;
}

// Pairs of lists, one pair per view: the single view first, then for first view above, below, left
// and right the plan view's pair followed by the side view's pair. The position in this array
// fixes the step method's ids, so reordering it renumbers that dialog. The gaps in the numbers are
// partly taken by the pictures 12029 to 12032 and 12035.
const int kOverallListIds[18] = {12036, 12037, 12023, 12024, 23010, 23011, 12025, 12026, 23012,
                                 23013, 12027, 12028, 23014, 23015, 12033, 12034, 23016, 23017};

// The 18 consecutive ids from firstOwnId must not meet the picture ids 12029 to 12032 and 12035
// used in the same dialog. Starting at 12038 gives 12038 to 12055, just short of the serial
// method's first list, 12056.
std::map<int, int> ListIdsFrom(int firstOwnId) {
    // The step method's lists are numbered in the same block order as the values.
    std::map<int, int> map;
    for (int i = 0; i < 18; ++i) map[kOverallListIds[i]] = firstOwnId + i;
    return map;
}

// The identity map lets the overall method use the shared layout without a special case, since the
// lookup there needs an entry for each of the 18 ids.
std::map<int, int> SameListIds() {
    std::map<int, int> map;
    for (int id : kOverallListIds) map[id] = id;
    return map;
}

}  // namespace

// The controls are written with literal ids, so a control id changed in DialogIds.h must be
// changed here as well. Some rows form one sentence from several controls: check 12010, edit 12012
// and the label after it read as "no dimension when the gap is at or below this value", so they
// have to move together.
dk::DialogTemplate MainDialogTemplate() {
    dk::DialogTemplate t = Dialog(ids::kMainDialog, L"부품자동치수", 665, 371);
    t.controls = {
        Radio(23001, L"최대외곽치수", 27, 26, 63, 10, true),
        Radio(23002, L"단계치수", 27, 43, 63, 10),
        Button(kOk, L"확인", 237, 336, 50, 14),
        Button(kCancel, L"취소", 291, 336, 50, 14),
        Label(L"◆. 치수자리수", 194, 248, 58, 8),
        List(23006, 260, 246, 65, 134),
        Radio(23003, L"직렬치수", 27, 60, 62, 10),
        Check(12002, L"구멍치수작성", 194, 82, 78, 10),
        Check(12003, L"코너R치수작성", 194, 38, 78, 10),
        Check(12008, L"모따기치수작성", 194, 22, 78, 10),
        Check(12009, L"직경치수작성", 194, 68, 78, 10),
        Check(12011, L"반경치수작성", 194, 53, 78, 10),
        Group(L"치수종류설정", 11, 8, 167, 91),
        Check(12004, L"원호와 원호와의 교점좌표치수 작성안함", 194, 134, 161, 10),
        Check(12005, L"구멍의 중심점좌표치수 작성안함", 194, 151, 138, 10),
        Check(12006, L"원의 중심점좌표치수 작성안함", 194, 168, 138, 10),
        Check(12007, L"원호의 중심점좌표치수 작성안함", 194, 185, 138, 10),
        Check(12010, L"치수간격이 ", 194, 203, 54, 10),
        Edit(12012, 252, 200, 31, 14),
        Label(L"이하일경우 치수작성안함", 284, 203, 94, 8),
        Group(L"", 180, 103, 203, 137),
        Group(L"", 180, 8, 203, 97),
        Label(L"◆. 치수최초간격", 194, 267, 81, 8),
        Edit(12013, 285, 264, 29, 14),
        Label(L"◆. 치수사이간격", 194, 285, 81, 8),
        Edit(12014, 285, 281, 29, 14),
        Radio(23004, L"축좌표치수", 27, 77, 64, 10),
        List(23013, 280, 80, 96, 44),
        List(23016, 280, 66, 96, 44),
        Picture(12028, 0, 11, 102, 15, 13),
        Check(12015, L"중심선좌표 치수 작성안함", 194, 221, 138, 10),
        Radio(12020, L"상측에 배치", 402, 28, 87, 10, true),
        Radio(12021, L"하측에 배치", 524, 28, 87, 10),
        Picture(12029, ids::kBitmapFirstAbove, 398, 38, 119, 110),
        Picture(12030, ids::kBitmapFirstBelow, 520, 38, 119, 110),
        Radio(12016, L"좌측에 배치", 402, 191, 62, 10, true),
        Radio(12017, L"우측에 배치", 524, 191, 62, 10),
        Picture(12031, ids::kBitmapFirstLeft, 398, 201, 119, 110),
        Picture(12032, ids::kBitmapFirstRight, 520, 201, 119, 110),
        Group(L"기준면도 위치(상측/하측)설정", 385, 8, 266, 152),
        Group(L"기준면도 위치(좌측/우측)설정", 385, 168, 266, 155),
        Button(12022, L"상세설정", 113, 23, 50, 14),
        Button(12023, L"상세설정", 113, 40, 50, 14),
        Button(12024, L"상세설정", 113, 57, 50, 14),
        Button(12025, L"상세설정", 113, 74, 50, 14),
        Check(12018, L"직선의 포인트좌표치수 작성안함", 194, 116, 161, 10),
        Check(12019, L"현재 시스템 레이어로 작성", 194, 302, 141, 10),
        Label(12026, L"레이어명 : ", 216, 318, 43, 8),
        Edit(12027, 265, 315, 40, 14),
    };
    // Picture 12028 has bitmap 0 and a nominal size of 15 x 13. The method picture put there is
    // about 250 x 249 pixels, so the area below the method group has to stay free.
    return t;
}

// Keeps the ids written in the shared layout, so a change to that layout's positions shows in the
// step dialog too.
dk::DialogTemplate Method1DialogTemplate() {
    return PlacementTemplate(ids::kMethod1Dialog, L"최대외곽치수 상세설정", SameListIds());
}

// Same layout as the overall method, with the lists renumbered to 12038 to 12055.
dk::DialogTemplate Method2DialogTemplate() {
    return PlacementTemplate(ids::kMethod2Dialog, L"상세단계치수 상세설정", ListIdsFrom(12038));
}

// Has two lists for each one of the placement dialogs: placement 12056 to 12073 and direction
// 12074 to 12091, both in the block order of kOverallListIds. A direction id is its placement id
// plus 18, so 12058 pairs with 12076, and in the two-view blocks the pair shares a row.
dk::DialogTemplate Method3DialogTemplate() {
    dk::DialogTemplate t = Dialog(ids::kMethod3Dialog, L"직렬치수 상세설정", 680, 414);
    // Takes the dialog's real ids, unlike the lambda in PlacementTemplate, which translates them.
    auto L = [](int id, int x, int y) { return List(id, x, y, 58, 44); };
    t.controls = {
        Button(kOk, L"확인", 288, 379, 50, 14, true),
        Button(kCancel, L"취소", 343, 379, 50, 14),
        Picture(12029, ids::kBitmapFirstAbove, 11, 130, 119, 110),
        Label(L"◆. 평면도치수 배치우선", 141, 137, 90, 8),
        L(12058, 153, 150),
        L(12059, 153, 164),
        Picture(12030, ids::kBitmapFirstBelow, 351, 130, 119, 110),
        Picture(12031, ids::kBitmapFirstLeft, 11, 246, 119, 110),
        Picture(12032, ids::kBitmapFirstRight, 351, 246, 119, 110),
        Label(L"◆. 하측면도치수 배치우선", 141, 183, 99, 8),
        L(12060, 153, 196),
        L(12061, 153, 211),
        Label(L"◆. 평면도치수 배치우선", 482, 137, 90, 8),
        Label(L"◆. 배면도치수 배치우선", 482, 184, 90, 8),
        L(12062, 493, 150),
        L(12063, 493, 165),
        L(12064, 493, 197),
        L(12065, 493, 212),
        Label(L"◆. 평면도치수 배치우선", 141, 255, 90, 8),
        Label(L"◆. 우측면도치수 배치우선", 141, 303, 98, 8),
        L(12066, 153, 268),
        L(12067, 153, 284),
        L(12068, 153, 316),
        L(12069, 153, 331),
        Label(L"◆. 평면도치수 배치우선", 482, 256, 90, 8),
        Label(L"◆. 좌측면도치수 배치우선", 482, 304, 98, 8),
        L(12070, 493, 269),
        L(12071, 493, 285),
        L(12072, 493, 317),
        L(12073, 493, 333),
        Picture(12035, ids::kBitmapSingleView, 12, 13, 119, 110),
        L(12056, 153, 37),
        L(12057, 153, 51),
        Label(L"◆. 치수 배치우선(단일형상)", 141, 22, 109, 8),
        Label(L"◆. 치수 방향(단일형상)", 141, 75, 109, 8),
        L(12074, 153, 89),
        L(12075, 153, 103),
        Label(L"◆. 평면도치수 방향", 243, 137, 90, 8),
        L(12076, 255, 150),
        L(12077, 255, 164),
        Label(L"◆. 하측면도치수 방향", 243, 182, 99, 8),
        L(12078, 255, 196),
        L(12079, 255, 211),
        Label(L"◆. 평면도치수 방향", 579, 137, 90, 8),
        L(12080, 591, 150),
        L(12081, 591, 165),
        Label(L"◆. 배면도치수 방향", 579, 184, 81, 8),
        L(12082, 591, 197),
        L(12083, 591, 212),
        Label(L"◆. 평면도치수 방향", 242, 255, 90, 8),
        L(12084, 254, 268),
        L(12085, 254, 284),
        Label(L"◆. 우측면도치수 방향", 242, 303, 99, 8),
        L(12086, 254, 316),
        L(12087, 254, 331),
        Label(L"◆. 평면도치수 방향", 579, 256, 83, 8),
        L(12088, 591, 269),
        L(12089, 591, 285),
        Label(L"◆. 좌측면도치수 방향", 579, 304, 81, 8),
        L(12090, 591, 317),
        L(12091, 591, 333),
        Check(12130, L"absolute position", 366, 29, 79, 10),
        Label(L"(치수배치 위치를 설정값 그대로 배치함)", 377, 42, 150, 8),
        Group(L"", 353, 9, 296, 58),
    };
    return t;
}

// Each view has two placement lists but a single origin list. The single view uses 12092 and 12093
// with origin 12094; the two-view placements run from 12095 to 12110 and their origins from 12111
// to 12118. The pair 12097 and 12098 is the second, so its origin is 12112. An origin caption in
// the two-view blocks has its list's id plus 10.
dk::DialogTemplate Method4DialogTemplate() {
    dk::DialogTemplate t = Dialog(ids::kMethod4Dialog, L"축좌표치수 상세설정", 680, 414);
    // The placement lists keep the default height; the origin lists pass 70 to 79 to open further.
    auto L = [](int id, int x, int y, int h = 44) { return List(id, x, y, 58, h); };
    // Decimal places per machining code range, sized like the main dialog's list 23006. Ids follow
    // the ranges in steps of one hundred: 101 to 199 is 12129, 601 to 699 is 12129 + 5 = 12134,
    // and 1001 to 1099 ends the run at 12138.
    auto D = [](int id, int x, int y) { return List(id, x, y, 65, 134); };
    t.controls = {
        Button(kOk, L"확인", 288, 386, 50, 14, true),
        Button(kCancel, L"취소", 343, 386, 50, 14),
        Picture(12029, ids::kBitmapFirstAbove, 11, 145, 119, 110),
        Label(L"◆. 평면도치수 배치우선", 141, 152, 90, 8),
        L(12095, 153, 165),
        L(12096, 153, 179),
        Picture(12030, ids::kBitmapFirstBelow, 351, 145, 119, 110),
        Picture(12031, ids::kBitmapFirstLeft, 11, 261, 119, 110),
        Picture(12032, ids::kBitmapFirstRight, 351, 261, 119, 110),
        Label(L"◆. 하측면도치수 배치우선", 141, 198, 99, 8),
        L(12097, 153, 211),
        L(12098, 153, 226),
        Label(L"◆. 평면도치수 배치우선", 482, 152, 90, 8),
        Label(L"◆. 배면도치수 배치우선", 482, 199, 90, 8),
        L(12099, 493, 165),
        L(12100, 493, 180),
        L(12101, 493, 212),
        L(12102, 493, 227),
        Label(L"◆. 평면도치수 배치우선", 141, 270, 90, 8),
        Label(L"◆. 우측면도치수 배치우선", 141, 318, 98, 8),
        L(12103, 153, 283),
        L(12104, 153, 299),
        L(12105, 153, 331),
        L(12106, 153, 346),
        Label(L"◆. 평면도치수 배치우선", 482, 271, 90, 8),
        Label(L"◆. 좌측면도치수 배치우선", 482, 319, 98, 8),
        L(12107, 493, 284),
        L(12108, 493, 300),
        L(12109, 493, 332),
        L(12110, 493, 348),
        Picture(12035, ids::kBitmapSingleView, 12, 13, 119, 110),
        L(12092, 153, 37),
        L(12093, 153, 51),
        Label(L"◆. 치수 배치우선(단일형상)", 141, 22, 109, 8),
        Label(12120, L"◆. 치수 원점(단일형상)", 141, 75, 86, 8),
        L(12094, 153, 89, 75),
        Label(12121, L"◆. 평면도 치수원점", 243, 152, 90, 8),
        L(12111, 255, 165, 74),
        Label(12122, L"◆. 하측면도 치수원점", 243, 197, 99, 8),
        L(12112, 255, 211, 72),
        Label(12123, L"◆. 평면도 치수원점", 579, 152, 90, 8),
        L(12113, 591, 165, 76),
        Label(12124, L"◆. 배면도 치수원점", 579, 199, 81, 8),
        L(12114, 591, 212, 79),
        Label(12125, L"◆. 평면도 치수원점", 242, 270, 90, 8),
        L(12115, 254, 283, 74),
        Label(12126, L"◆. 우측면도 치수원점", 242, 318, 99, 8),
        L(12116, 254, 331, 70),
        Label(12127, L"◆. 평면도 치수원점", 579, 271, 83, 8),
        L(12117, 591, 284, 74),
        Label(12128, L"◆. 좌측면도 치수원점", 579, 319, 81, 8),
        L(12118, 591, 332, 74),
        Check(12119, L"치수원점을 임의(개별) 지시합니다.", 367, 22, 226, 10),
        Label(L"◆. 가공코드별 치수자리수", 367, 37, 109, 8),
        Label(L"101~199:드릴", 381, 53, 56, 8),
        D(12129, 442, 51),
        Label(L"201~299:보링", 381, 68, 56, 8),
        D(12130, 442, 66),
        Label(L"301~399:리머", 381, 84, 56, 8),
        D(12131, 442, 81),
        Label(L"401~499:탭", 381, 99, 56, 8),
        D(12132, 442, 96),
        Label(L"501~599:C'B", 381, 114, 56, 8),
        D(12133, 442, 111),
        Label(L"601~699:JG", 519, 54, 56, 8),
        D(12134, 579, 51),
        Label(L"701~799:JB", 519, 69, 56, 8),
        D(12135, 579, 66),
        Label(L"801~899:WC", 519, 85, 56, 8),
        D(12136, 579, 81),
        Label(L"901~999:MC", 519, 100, 56, 8),
        D(12137, 579, 96),
        Label(L"1001~1099:장공", 519, 115, 56, 8),
        D(12138, 579, 111),
        Group(L"", 351, 11, 305, 124),
    };
    return t;
}
