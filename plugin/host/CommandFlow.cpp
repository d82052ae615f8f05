// The command as the host drives it: Startup registers the callbacks; the start callback loads
// the options and arms a window pick; the execute callbacks collect the pick into the selection
// table, open the settings on the confirm code, and in the reference-point mode chain the point
// prompts before the run.
#include "host/Startup.h"

#include "dialogs/OpenSettingsDialog.h"
#include "figure/VxStFigArea.h"
#include "settings/DimSettings.h"
#include "settings/SettingsStore.h"

HostIdPair SelectionTable[kSelectionCapacity + 1];
int32_t SelectionCount = 0;
double FirstReferencePoint[2] = {0.0, 0.0};
double SecondReferencePoint[2] = {0.0, 0.0};
bool TwoViewPick = false;

namespace {

constexpr int32_t kProjectionPlane = 6;
constexpr int32_t kApplicationList = 4;
constexpr int32_t kStatusDone = 0;
constexpr int32_t kStatusReadyArmed = 2;
constexpr int32_t kStatusNotHandled = 3;

enum class PickMode { Ordinary, Reference };

int32_t PickCompare(int32_t ownerId, int32_t segmentId) {
    return static_cast<uint32_t>(VexElmGetType(ownerId, segmentId)) <= 8u ? 1 : 0;
}

int32_t AcceptAnySegment() { return 1; }

// Fills the selection table from the host's selection list, switching every segment to the
// dimensioning projection plane. False when a segment could not be switched or the pick is
// larger than the table; the lists opened here are closed on every path.
bool CollectSelection(PickMode mode) {
    SelectionCount = 0;
    int32_t selection = VexIddOpenSelIdData(1);
    if (VexSgmSearchSegment2(0, AcceptAnySegment, kApplicationList) == 0) {
        int32_t list = VexIddOpenApIdData(kApplicationList, 1);
        VexIddInitApIdData(list);
        VexIddCloseApIdData(list);
    }
    int32_t list = VexIddOpenApIdData(kApplicationList, 1);
    int32_t record[2] = {-1, -1};  // segment id, owner id
    int32_t read = VexIddGetHeadSelIdData(selection, record);
    VexIddInitApIdData(list);

    bool complete = true;
    while (read != -1) {
        int32_t segment = VexSgmChangeProjection(record[0], kProjectionPlane);
        if (segment == -1) {
            VexMsgPutErrorMessage(L"투영면을 변경할 수 없습니다.");
            complete = false;
            break;
        }
        if (SelectionCount + 1 > kSelectionCapacity) {
            // The table holds 9999 segments; the count stays on the entries really stored.
            VexDlgMessageBox(mode == PickMode::Ordinary ? L"메모리 초과 범위를 넘었습니다.(4)"
                                                        : L"메모리 초과 범위를 넘었습니다.(5)");
            complete = false;
            break;
        }
        ++SelectionCount;
        SelectionTable[SelectionCount] = HostIdPair{record[1], segment};
        read = VexIddGetNextSelIdData(selection, record);
    }
    VexIddCloseApIdData(list);
    VexIddCloseSelIdData(selection);
    return complete;
}

// Confirm code: the settings dialog; after its OK the options are saved and reloaded.
int32_t OpenSettings() {
    OpenSettingsDialog();
    return kStatusDone;
}

int32_t PickExecute(int32_t code, int32_t) {
    if (code == VEX_CODE_CONFIRM) return OpenSettings();
    if (code != VEX_CODE_PICK_DONE) return kStatusNotHandled;
    if (CollectSelection(PickMode::Ordinary)) DimensioningRun();
    return kStatusDone;
}

int32_t SecondPointExecute(int32_t code, int32_t arg);

int32_t SecondPointReady() {
    VexEvtSetEventMask(VEX_EVENT_POINT);
    VexMsgPutMessage(L"두번째 기준점지시 : (확정=원점)");
    VexCtlSetExecuteFunc(SecondPointExecute, L"");
    return kStatusDone;
}

// A picked point, or the origin on confirm. False for any other event.
bool TakeReferencePoint(int32_t code, int32_t arg, double point[2]) {
    double given[2] = {0.0, 0.0};
    if (VexEvtGetPoint(code, arg, given) == 0) {
        point[0] = given[0];
        point[1] = given[1];
        return true;
    }
    if (code != VEX_CODE_CONFIRM) return false;
    point[0] = 0.0;
    point[1] = 0.0;
    return true;
}

int32_t FirstPointExecute(int32_t code, int32_t arg) {
    if (!TakeReferencePoint(code, arg, FirstReferencePoint)) return kStatusNotHandled;
    if (TwoViewPick) {
        VexCtlSetReadyFunc(SecondPointReady, L"");
        return kStatusReadyArmed;
    }
    DimensioningRun();
    return kStatusDone;
}

int32_t SecondPointExecute(int32_t code, int32_t arg) {
    if (!TakeReferencePoint(code, arg, SecondReferencePoint)) return kStatusNotHandled;
    DimensioningRun();
    return kStatusDone;
}

int32_t FirstPointReady() {
    VexEvtSetEventMask(VEX_EVENT_POINT);
    VexMsgPutMessage(L"첫번째 기준점지시 : (확정=원점)");
    VexCtlSetExecuteFunc(FirstPointExecute, L"");
    return kStatusDone;
}

int32_t ReferencePickExecute(int32_t code, int32_t) {
    if (code == VEX_CODE_CONFIRM) return OpenSettings();
    if (code != VEX_CODE_PICK_DONE) return kStatusNotHandled;
    if (!CollectSelection(PickMode::Reference)) return kStatusDone;

    size_t views = 0;
    {
        VxStFigAreaStack stack;
        GroupIntoViews(stack, &SelectionTable[1], SelectionCount);
        views = stack.mNodes.size();
    }
    if (views == 0 || views > 2) {
        VexDlgMessageBox(L"투영면은 2개까지 선택하실수 있습니다.");
        return kStatusDone;
    }
    TwoViewPick = views != 1;
    VexCtlSetReadyFunc(FirstPointReady, L"");
    return kStatusReadyArmed;
}

void ArmPick() {
    VexIddClearSysIdData();
    VexEvtSetEventMask(VEX_EVENT_WINDOW_PICK);
    VexMsgPutMessage(L"부품형상 범위지시 ::");
    VexMsgPutCursorMessage(L"부품지시");
    VexEvtSetCompareFunction(PickCompare);
    const int32_t filter[5] = {626, 2527, 0, 0, 0};
    VexEvtSetObject(filter);
    bool referenceMode = gDimSettings.Method == 4 && gDimSettings.mIsMethod4OriginPt != 0;
    VexCtlSetExecuteFunc(referenceMode ? ReferencePickExecute : PickExecute, L"");
}

int32_t CommandStart() {
    LoadSettings();
    ArmPick();
    return 0;
}

// The host's second registration callback; the command flow does not depend on it.
int32_t SecondRegistration() { return 0; }

void CommandEnd() {}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t Startup(void) {
    return VexCtlRegisterVexLib2(CommandStart, SecondRegistration, CommandEnd) > 0 ? 0 : -1;
}
