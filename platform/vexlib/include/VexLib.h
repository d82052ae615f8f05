/* The host library's C interface: command registration and callbacks, picking, messages,
 * segment, element, figure and hole queries, geometric arithmetic and dimension entities.
 * Ids are 32-bit; -1 means none, end of a list or failure. Points are two doubles.
 * Every block with a byte layout is checked at compile time below. */
#ifndef VEXLIB_H
#define VEXLIB_H

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Owner id first, then the segment or element id. */
typedef struct HostIdPair {
    int32_t ownerId;
    int32_t id;
} HostIdPair;

/* ---- Figure records ------------------------------------------------------------------ */

enum {
    VEX_FIG_LINE = 1,
    VEX_FIG_CIRCLE = 2,
    VEX_FIG_ARC = 3,
    VEX_FIG_FILLET = 7,
    VEX_FIG_CHAMFER = 8,
    VEX_FIG_POINT = 9,
    /* A text's box, as VexSgmSearchArea hands it: u.v[0], u.v[1] the lower left corner,
     * u.v[2] the width along the baseline, u.v[3] the height, u.v[4] the baseline's angle in
     * radians. Never an element of a segment the plug-in picks. */
    VEX_FIG_TEXT = 10
};

/* Direction value of an arc or fillet that runs clockwise from start to end. */
#define VEX_ARC_CLOCKWISE 1

/* The 88-byte record the host fills for one element. */
typedef struct VexFigure {
    int32_t kind;
    int32_t reserved0;
    union {
        struct { double x1, y1, x2, y2; } line;    /* line (1) and chamfer (8) */
        struct { double cx, cy, r; } circle;       /* circle (2) */
        struct { double cx, cy, sx, sy, ex, ey, r; } arc; /* arc (3) and fillet (7) */
        struct { double x, y; } point;             /* point (9) */
        double v[7];
    } u;
    int32_t direction; /* arcs and fillets: 1 clockwise, anything else counter-clockwise */
    int32_t reserved1;
    double reserved2[2];
} VexFigure;

/* ---- Holes ------------------------------------------------------------------------------ */

/* One machining step of a hole (240 bytes). */
typedef struct HoleMachining {
    int32_t code;
    int32_t reserved0;
    double diameter;
    uint8_t hostReserved[224];
} HoleMachining;

/* A hole's record as VexHolGetHoleData fills it. The text and the machining array are
 * allocated by the host and released with VexHoleFreeHoleData. VexHolAmendHoleData copies
 * the text it is given; a text buffer the caller put in the record stays the caller's. */
typedef struct HoleData {
    int32_t hostBlock;          /* host's bookkeeping of the allocations */
    int32_t hostReserved0[6];
    int32_t status;             /* step radii are meaningful only when 0 */
    int32_t hostReserved1[2];
    wchar_t* text;              /* zero-terminated hole text */
    int32_t hostReserved2[9];
    int32_t machiningCount;
    HoleMachining* machining;
} HoleData;

/* ---- Dimension blocks ------------------------------------------------------------------- */

/* Line-length dimension. For angle 0 the dimension line lies at y1 + offset, for angle 90 at
 * x1 - offset. VexDimGetDimension fills a block of this size. */
typedef struct DimLineData {
    int32_t hostReserved0[2];
    double x1, y1;
    int32_t element1, owner1;
    int32_t zero1, pad1;
    double x2, y2;
    int32_t element2, owner2;
    int32_t zero2, pad2;
    double offset;
    uint8_t flag1, pad3[7];
    double angle;               /* degrees: 0.0 along x, 90.0 along y */
    uint8_t flag2, pad4[7];
    double zero3;
    uint8_t hostReserved[48];
} DimLineData;

/* Ordinate (addition) point measured from an origin. */
typedef struct DimPointData {
    int32_t hostReserved0[2];
    double ox, oy;
    int32_t zero1, zero2, zero3, pad1;
    double px, py;
    int32_t element, owner;
    int32_t spare, pad2;
    double offset;              /* signed distance of the text line from the origin */
    double angle;               /* 0.0 x coordinate, 90.0 y coordinate */
    uint8_t hostReserved[8];
} DimPointData;

typedef struct DimChamferData {
    int32_t hostReserved0;
    uint8_t flag1, pad1[3];
    int32_t element, owner;
    int32_t zero1;
    uint8_t flag2, pad2[3];
    double zero2;
    double textX, textY;
    uint8_t zero3[8];
    int32_t zero4, pad3;
} DimChamferData;

enum { VEX_DIM_RADIUS = 1, VEX_DIM_DIAMETER = 2 };

typedef struct DimRadiusData {
    int32_t hostReserved0;
    uint8_t flag1, pad1[3];
    int32_t kind;               /* 1 radius, 2 diameter */
    int32_t element, owner;
    int32_t zero1;
    double textX, textY;
    uint8_t zero2[8];
    int32_t zero3, pad2;
} DimRadiusData;

typedef struct DimHoleData {
    int32_t type;               /* 30 */
    int32_t pad0;
    double startX, startY;      /* leader start on the hole's largest circle */
    int32_t element, owner;     /* that circle */
    int32_t zero1, pad1;
    double textX, textY;
    uint8_t zero2[8];
    int32_t zero3, pad2;
} DimHoleData;

/* A callout of a feature the host has no dimension of its own for (a slot's or a window's size,
 * a notch): a leader from a start point on the feature to the text point. element and owner
 * name one element of the feature. */
typedef struct DimNoteData {
    double startX, startY;
    int32_t element, owner;
    double textX, textY;
} DimNoteData;

/* ---- Callbacks -------------------------------------------------------------------------- */

typedef int32_t (*VexStartFunc)(void);
typedef int32_t (*VexSecondFunc)(void);
typedef void (*VexEndFunc)(void);
/* Execute callbacks get the event code and a second value the host hands on to
 * VexEvtGetPoint. */
typedef int32_t (*VexExecuteFunc)(int32_t code, int32_t arg);
typedef int32_t (*VexReadyFunc)(void);
/* Called by the window pick for every candidate segment; the values go to VexElmGetType. */
typedef int32_t (*VexCompareFunc)(int32_t ownerId, int32_t segmentId);
typedef int32_t (*VexSearchFunc)(void);
/* Called by VexSgmSearchArea for each shape the drawing shows in the area: the segment of part
 * geometry holding it (owner and segment id; both -1 for the drawing's texts, dimensions and
 * other drawn lines) and the shape as a figure record. Returning 0 ends the search. */
typedef int32_t (*VexAreaFunc)(int32_t ownerId, int32_t segmentId, const VexFigure* shape, void* context);

/* ---- Command control, events and messages ------------------------------------------------ */

int32_t VexCtlRegisterVexLib2(VexStartFunc start, VexSecondFunc second, VexEndFunc end);
int32_t VexCtlSetExecuteFunc(VexExecuteFunc func, const wchar_t* text);
int32_t VexCtlSetReadyFunc(VexReadyFunc func, const wchar_t* text);

#define VEX_EVENT_WINDOW_PICK 0x20
#define VEX_EVENT_POINT 0x20000
#define VEX_CODE_PICK_DONE 0
#define VEX_CODE_CONFIRM 7

int32_t VexEvtSetEventMask(int32_t mask);
int32_t VexEvtSetCompareFunction(VexCompareFunc func);
int32_t VexEvtSetObject(const int32_t filter[5]);
/* 0 when the event carried a point, which is then written to point. */
int32_t VexEvtGetPoint(int32_t code, int32_t arg, double point[2]);

void VexMsgPutMessage(const wchar_t* text);
void VexMsgPutCursorMessage(const wchar_t* text);
void VexMsgPutErrorMessage(const wchar_t* text);
int32_t VexDlgMessageBox(const wchar_t* text);

/* ---- Selection and application id lists ---------------------------------------------------- */

void VexIddClearSysIdData(void);
int32_t VexIddOpenSelIdData(int32_t mode);
/* record[0] = segment id, record[1] = owner id; -1 at the end of the list. */
int32_t VexIddGetHeadSelIdData(int32_t handle, int32_t record[2]);
int32_t VexIddGetNextSelIdData(int32_t handle, int32_t record[2]);
int32_t VexIddCloseSelIdData(int32_t handle);
int32_t VexIddOpenApIdData(int32_t list, int32_t mode);
int32_t VexIddInitApIdData(int32_t handle);
int32_t VexIddCloseApIdData(int32_t handle);

/* ---- Segments, elements, figures ------------------------------------------------------------ */

int32_t VexSgmSearchSegment2(int32_t mode, VexSearchFunc func, int32_t list);
/* Everything the drawing shows that meets the area (min x, min y, max x, max y), picked or
 * not: every element of each segment of part geometry whose extent meets it, in creation order,
 * then the texts and dimensions the drawing held before the command started (the dimensions
 * as their lines and their texts' boxes; segments holding dimensions are not visited
 * themselves). The number of shapes handed to func; -1 on failure. */
/* A host that offers the area search says so; a plug-in built against a host library without
 * it arranges its callouts with what it picked alone. */
#define VEX_HAS_AREA_SEARCH 1
int32_t VexSgmSearchArea(const double area[4], VexAreaFunc func, void* context);
int32_t VexSgmChangeProjection(int32_t segment, int32_t plane);
int32_t VexSgmGetType(int32_t segment);
/* Attribute 0 marks a hole segment, 5 a centre line. */
int32_t VexSgmHasAttribute(int32_t segment, int32_t attribute);
int32_t VexSgmGetElementCount(int32_t segment);
int32_t VexFigIsClosed(int32_t segment);
int32_t VexSgmGetHeadElementId(int32_t segment);
int32_t VexSgmGetTailElementId(int32_t segment);
int32_t VexElmGetNextElementId(int32_t element);
int32_t VexElmGetPrevElementId(int32_t element);
int32_t VexElmGetType(int32_t ownerId, int32_t id);
int32_t VexElmGetSegment(int32_t element);
int32_t VexElmDeleteElement(int32_t element);
int32_t VexSgmCreateSegment(int32_t a, int32_t b);
int32_t VexSgmChangeLayer(int32_t segment, int32_t layer);
/* Application data on a segment (written to DXF as the entities' extended data under the
 * application's name): a second call for the same application replaces it, an empty data
 * text removes it. 0 done, -1 failure. */
int32_t VexSgmSetAppData(int32_t segment, const wchar_t* application, const wchar_t* data);

/* Drawing entities in a segment made with VexSgmCreateSegment: a line from one point to
 * another, and a one-line text standing on its baseline from at (its lower left corner),
 * height high, level. The new element's id; -1 on failure. Such elements are never picked;
 * VexSgmSearchArea hands them as the drawing's own lines and text boxes. */
int32_t VexElmCreateLine(int32_t segment, const double from[2], const double to[2]);
int32_t VexElmCreateText(int32_t segment, const double at[2], double height, const wchar_t* text);

/* (owner, element): 0 when the record was filled. */
int32_t VexFigGetFigure(HostIdPair element, VexFigure* record);
/* (owner, segment): the number of records filled, at most capacity; -1 on failure. */
int32_t VexFigGetFigure2(HostIdPair segment, VexFigure* records, int32_t capacity);

/* ---- Arithmetic ------------------------------------------------------------------------------ */

double VexAriLen2Pnts(const double from[2], const double to[2]);
double VexAriAngRad2Pnts(const double from[2], const double to[2]);
/* 2 when the point lies on the arc. */
int32_t VexAriOnchkArc(const VexFigure* arc, const double point[2]);

/* ---- Holes ------------------------------------------------------------------------------------ */

int32_t VexHolGetHoleId(HostIdPair segment);
int32_t VexHolGetHoleData(int32_t hole, HoleData* record);
int32_t VexHolAmendHoleData(int32_t hole, const HoleData* record);
void VexHoleFreeHoleData(HoleData* record);
/* The count of holes of the same kind (the hole itself included), their ids in a block the
 * caller releases with VexMemFree; -1 on failure. */
int32_t VexHolSearchSameHole(int32_t hole, int32_t** list);
void VexMemFree(void* block);
/* Up to capacity (owner id, segment id) pairs of the segments that draw the hole. */
int32_t VexHolGetHoleSegmentId(int32_t hole, HostIdPair* pairs, int32_t capacity);

/* ---- Dimensions -------------------------------------------------------------------------------- */

int32_t VexDimCreateLineLength(int32_t segment, const DimLineData* data);
int32_t VexDimCreateAdditionPoint(int32_t segment, const DimPointData* data, int32_t flag);
int32_t VexDimCreateChamfer(int32_t segment, const DimChamferData* data);
int32_t VexDimCreateRadius(int32_t segment, const DimRadiusData* data);
int32_t VexDimCreateDiameter(int32_t segment, const DimRadiusData* data);
int32_t VexDimCreateHoleDim(int32_t segment, const DimHoleData* data);
/* The note callout of DimNoteData showing text (copied). */
int32_t VexDimCreateNote(int32_t segment, const DimNoteData* data, const wchar_t* text);
/* Fills a block of 160 bytes with the dimension's DimLineData. */
int32_t VexDimGetDimension(int32_t dimension, void* block);
int32_t VexDimAmendDimension(int32_t dimension, const DimLineData* data);
int32_t VexDimSetDecimalPlace(int32_t dimension, int32_t count);
int32_t VexDimSetMark(int32_t dimension, int32_t kind);
/* text is shown before the value (a count: "4-"), text2 after it (" EQ SP"); either may be
 * empty or null. */
int32_t VexDimSetNote(int32_t dimension, int32_t position, const wchar_t* text, const wchar_t* text2);
double VexDimGetCurrentCharHeight(void);
int32_t VexEnvGetScale(double* scale);

#ifdef __cplusplus
}
#endif

/* Byte layouts the plug-in relies on. */
#ifdef __cplusplus
#define VEX_LAYOUT_CHECK(cond, msg) static_assert(cond, msg)
#else
#define VEX_LAYOUT_CHECK(cond, msg) _Static_assert(cond, msg)
#endif

VEX_LAYOUT_CHECK(sizeof(VexFigure) == 88, "figure record is 88 bytes");
VEX_LAYOUT_CHECK(offsetof(VexFigure, u) == 8, "figure values start at byte 8");
VEX_LAYOUT_CHECK(offsetof(VexFigure, direction) == 64, "arc direction at byte 64");
VEX_LAYOUT_CHECK(sizeof(HoleMachining) == 240, "machining record is 240 bytes");
VEX_LAYOUT_CHECK(offsetof(HoleMachining, diameter) == 8, "machining diameter at byte 8");
VEX_LAYOUT_CHECK(offsetof(HoleData, status) == 28, "hole status at byte 28");
VEX_LAYOUT_CHECK(offsetof(HoleData, text) == 40, "hole text at byte 40");
VEX_LAYOUT_CHECK(offsetof(HoleData, machiningCount) == 84, "machining count at byte 84");
VEX_LAYOUT_CHECK(offsetof(HoleData, machining) == 88, "machining records at byte 88");
VEX_LAYOUT_CHECK(offsetof(DimLineData, x1) == 8 && offsetof(DimLineData, element1) == 24 &&
                     offsetof(DimLineData, owner1) == 28 && offsetof(DimLineData, zero1) == 32,
                 "DimLineData first point");
VEX_LAYOUT_CHECK(offsetof(DimLineData, x2) == 40 && offsetof(DimLineData, element2) == 56 &&
                     offsetof(DimLineData, owner2) == 60 && offsetof(DimLineData, zero2) == 64,
                 "DimLineData second point");
VEX_LAYOUT_CHECK(offsetof(DimLineData, offset) == 72 && offsetof(DimLineData, flag1) == 80 &&
                     offsetof(DimLineData, angle) == 88 && offsetof(DimLineData, flag2) == 96 &&
                     offsetof(DimLineData, zero3) == 104,
                 "DimLineData offset and angle");
VEX_LAYOUT_CHECK(sizeof(DimLineData) == 160, "DimLineData fills the 160-byte read-back block");
VEX_LAYOUT_CHECK(offsetof(DimPointData, ox) == 8 && offsetof(DimPointData, zero1) == 24 &&
                     offsetof(DimPointData, px) == 40 && offsetof(DimPointData, element) == 56 &&
                     offsetof(DimPointData, owner) == 60 && offsetof(DimPointData, spare) == 64 &&
                     offsetof(DimPointData, offset) == 72 && offsetof(DimPointData, angle) == 80,
                 "DimPointData layout");
VEX_LAYOUT_CHECK(offsetof(DimChamferData, flag1) == 4 && offsetof(DimChamferData, element) == 8 &&
                     offsetof(DimChamferData, owner) == 12 && offsetof(DimChamferData, zero1) == 16 &&
                     offsetof(DimChamferData, flag2) == 20 && offsetof(DimChamferData, zero2) == 24 &&
                     offsetof(DimChamferData, textX) == 32 && offsetof(DimChamferData, textY) == 40 &&
                     offsetof(DimChamferData, zero3) == 48 && offsetof(DimChamferData, zero4) == 56,
                 "DimChamferData layout");
VEX_LAYOUT_CHECK(offsetof(DimRadiusData, flag1) == 4 && offsetof(DimRadiusData, kind) == 8 &&
                     offsetof(DimRadiusData, element) == 12 && offsetof(DimRadiusData, owner) == 16 &&
                     offsetof(DimRadiusData, zero1) == 20 && offsetof(DimRadiusData, textX) == 24 &&
                     offsetof(DimRadiusData, textY) == 32 && offsetof(DimRadiusData, zero2) == 40 &&
                     offsetof(DimRadiusData, zero3) == 48,
                 "DimRadiusData layout");
VEX_LAYOUT_CHECK(offsetof(DimHoleData, startX) == 8 && offsetof(DimHoleData, element) == 24 &&
                     offsetof(DimHoleData, owner) == 28 && offsetof(DimHoleData, zero1) == 32 &&
                     offsetof(DimHoleData, textX) == 40 && offsetof(DimHoleData, textY) == 48 &&
                     offsetof(DimHoleData, zero2) == 56 && offsetof(DimHoleData, zero3) == 64,
                 "DimHoleData layout");
VEX_LAYOUT_CHECK(offsetof(DimNoteData, startX) == 0 && offsetof(DimNoteData, element) == 16 &&
                     offsetof(DimNoteData, owner) == 20 && offsetof(DimNoteData, textX) == 24 &&
                     sizeof(DimNoteData) == 40,
                 "DimNoteData layout");

#endif /* VEXLIB_H */
