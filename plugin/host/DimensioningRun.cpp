// One dimensioning run over the current selection: group it into one or two views, analyse each
// view into its figure model, frame it, run the chosen method and then the enabled feature
// passes. Everything made here is destroyed at the end; only the dimensions stay.
#include "host/Startup.h"

#include "features/FeatureDims.h"
#include "figure/FeatureCollections.h"
#include "figure/HoleCollection.h"
#include "figure/HolePatterns.h"
#include "figure/ShapeFeatures.h"
#include "figure/VxStFigArea.h"
#include "figure/VxStFigDimCoord.h"
#include "layout/CompletionDims.h"
#include "layout/DimensionMethods.h"
#include "layout/HoleTable.h"
#include "layout/MadeDims.h"
#include "layout/TextArrangement.h"
#include "layout/TwoViewArrangement.h"
#include "layout/VxStFigDimPosition.h"
#include "settings/DimSettings.h"
#include "settings/SettingsStore.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <memory>
#include <vector>

namespace {

// The figure model and frame of one view.
struct ViewModel {
    VxStFigAreaNode* node = nullptr;
    VxStFigDimCoord coord;
    VxStFigRadiusStack radii;
    VxStFigDiameterStack diameters;
    VxStFigChamferStack chamfers;
    VxStFigHoleStack holes;
    VxStFigHoleDimDecimal holeDecimals;
    VxStFigDimPosition frame;
    // With the completion: the slots, windows and notches sized by callouts of their own.
    std::vector<ShapeFeature> shapes;
    // With the completion: the bolt circles, grids and symmetric pairs of its equal holes.
    std::vector<HolePattern> patterns;
};

std::unique_ptr<ViewModel> AnalysedView(VxStFigAreaNode& view) {
    auto model = std::make_unique<ViewModel>();
    model->node = &view;
    const DimSettings& s = gDimSettings;
    const int32_t decimals[10] = {s.m_DecimalPlace1, s.m_DecimalPlace2, s.m_DecimalPlace3,
                                  s.m_DecimalPlace4, s.m_DecimalPlace5, s.m_DecimalPlace6,
                                  s.m_DecimalPlace7, s.m_DecimalPlace8, s.m_DecimalPlace9,
                                  s.m_DecimalPlace10};
    for (int i = 0; i < 10; ++i) model->holeDecimals.mDecimalByCode[i] = decimals[i];
    view.AnalyseView(model->coord, model->radii, model->diameters, model->chamfers, model->holes,
                     model->holeDecimals);
    if (CompletionWanted()) {
        model->shapes = FindShapeFeatures(view);
        LeaveOutFeatureCorners(model->radii, model->chamfers, model->shapes);
        model->patterns = FindHolePatterns(model->holes, model->diameters, model->coord);
    }
    return model;
}

// The ordinate origin of a single view: the picked reference point, or the chosen box corner.
// A corner value the dialog does not offer takes the lower left corner.
FigPoint SingleViewOrigin(const VxStFigDimCoord& coord) {
    const DimSettings& s = gDimSettings;
    if (s.mIsMethod4OriginPt != 0) return FigPoint{FirstReferencePoint[0], FirstReferencePoint[1]};
    FigPoint origin{coord.MinX(), coord.MinY()};
    OriginCorner(coord.mBox, s.m_Method4_OriginPt_0, origin);
    return origin;
}

// Whether the command arranges its texts: the value is read from the settings store, never
// written there, so a store without it arranges.
bool ArrangementWanted() {
    std::wstring text = L"1";
    GetSetting(kSettingsSubKey, kArrangeSettingName, text);
    return text != L"0";
}

// How the method locates, for a view it dimensioned with these choices (serial: the datum ends
// its directions choose; axis-coordinate: the origin and the side priorities).
CompletionStyle StyleOf(const PlacementChoices& c, FigPoint origin) {
    CompletionStyle style;
    switch (gDimSettings.Method) {
    case 1:
    case 2: style.kind = CompletionStyleKind::Baseline; break;
    case 3:
        style.kind = CompletionStyleKind::Chain;
        style.highX = c.leftRightDir != 0;
        style.highY = c.upDownDir != 1;
        break;
    default:
        style.kind = CompletionStyleKind::Ordinate;
        style.origin = origin;
        style.upDown = c.upDown;
        style.leftRight = c.leftRight;
        break;
    }
    return style;
}

// The origin the method's ordinates of the view count from; else the given one.
FigPoint OrdinateOriginOf(const ViewModel& v, const MadeDims& made, FigPoint otherwise) {
    for (const MadeOrdinate& o : made.ordinates)
        if (o.data.px >= v.coord.MinX() - kCoordTolerance && o.data.px <= v.coord.MaxX() + kCoordTolerance &&
            o.data.py >= v.coord.MinY() - kCoordTolerance && o.data.py <= v.coord.MaxY() + kCoordTolerance)
            return FigPoint{o.data.ox, o.data.oy};
    return otherwise;
}

// The completion of each view in the order the method dimensioned them; the tables to draw once
// the texts are arranged.
std::vector<HoleTablePlan> CompleteViews(const std::vector<ViewModel*>& order,
                                         const std::vector<ViewModel*>& views,
                                         const std::vector<CompletionStyle>& styles) {
    std::vector<HoleTablePlan> plans;
    const HoleTableMode mode = HoleTableWanted();
    for (size_t k = 0; k < order.size(); ++k) {
        ViewModel* v = order[k];
        const int32_t index = static_cast<int32_t>(std::find(views.begin(), views.end(), v) - views.begin());
        CompletionView view{*v->node, v->coord, v->frame, v->holeDecimals.mDecimalByCode, index};
        view.shapes = &v->shapes;
        view.patterns = &v->patterns;
        if (order.size() == 2) {
            // One above the other the views show the same widths, side by side the same heights.
            const VxStFigDimCoord& a = order[0]->coord;
            const VxStFigDimCoord& b = order[1]->coord;
            const bool stacked = std::fabs((a.MinY() + a.MaxY()) - (b.MinY() + b.MaxY())) >
                                 std::fabs((a.MinX() + a.MaxX()) - (b.MinX() + b.MaxX()));
            view.partner = &order[1 - k]->coord;
            view.shareX = stacked;
            view.shareY = !stacked;
        }
        if (auto plan = CompleteView(view, styles[k], mode)) plans.push_back(std::move(*plan));
    }
    return plans;
}

// A view whose holes a table lists has their sizes there: its hole and circle callouts are left
// out, all but that of a round view's outline, which sizes the view.
void LeaveTabledCallouts(const std::vector<HoleTablePlan>& tables, const std::vector<ViewModel*>& views) {
    for (const HoleTablePlan& table : tables) {
        if (table.view < 0 || static_cast<size_t>(table.view) >= views.size()) continue;
        ViewModel& v = *views[static_cast<size_t>(table.view)];
        v.holes.mNodes.clear();
        v.patterns.clear();  // they name groups that are gone, and the table lists every hole
        const RoundOutlineRecord& round = v.coord.mRoundOutline;
        v.diameters.mNodes.remove_if([&round](const std::unique_ptr<VxStFigDiameterNode>& node) {
            for (size_t i = 0; i < node->mElementIds.size() && i < node->mOwnerIds.size(); ++i)
                if (round.present && static_cast<int32_t>(node->mElementIds[i]) == round.elementId &&
                    static_cast<int32_t>(node->mOwnerIds[i]) == round.ownerId)
                    return false;
            return true;
        });
    }
}

// The feature passes in their fixed order; each pass handles the views in the order given.
// views lists the views as the record counts them; after the passes the texts are arranged
// when the run arranges.
void RunFeaturePasses(const std::vector<ViewModel*>& order, const std::vector<ViewModel*>& views,
                      MadeDims& made) {
    const DimSettings& s = gDimSettings;
    auto viewIndex = [&](ViewModel* v) {
        return static_cast<int32_t>(std::find(views.begin(), views.end(), v) - views.begin());
    };
    if (s.mIsChamferDim)
        for (ViewModel* v : order) {
            made.currentView = viewIndex(v);
            ChamferDims(v->chamfers, v->frame);
        }
    if (s.mIsFilletDim || s.mIsArcDim)
        for (ViewModel* v : order) {
            made.currentView = viewIndex(v);
            RadiusDims(v->radii, v->frame);
        }
    if (s.mIsCircleDim)
        for (ViewModel* v : order) {
            made.currentView = viewIndex(v);
            DiameterDims(v->diameters, v->frame);
        }
    if (s.mIsHoleDim)
        for (ViewModel* v : order) {
            made.currentView = viewIndex(v);
            HoleDims(v->holes, v->frame);
        }
    for (ViewModel* v : order) {
        made.currentView = viewIndex(v);
        ShapeFeatureDims(v->shapes, v->frame);
        PatternCallouts(made, v->patterns, made.currentView);
    }
    if (!made.arrange) return;
    std::vector<const VxStFigDimPosition*> frames;
    for (ViewModel* v : views) frames.push_back(&v->frame);
    const ArrangeOutcome outcome = ArrangeTexts(made, frames, SelectionTable, SelectionCount);
    if (outcome.unplaced > 0) {
        const std::wstring text = kUnplacedTextsMessage + std::to_wstring(outcome.unplaced) + L"개";
        VexMsgPutErrorMessage(text.c_str());
    }
}

void RunOneView(VxStFigAreaNode& view, MadeDims& made, bool complete) {
    const DimSettings& s = gDimSettings;
    std::unique_ptr<ViewModel> m = AnalysedView(view);
    m->frame.Init(m->coord.mBox, 1.0, 1.5);

    CoordinateList doneX, doneY;
    switch (s.Method) {
    case 1:
        OverallDims(m->coord, doneX, doneY, m->frame, 1, 0);
        break;
    case 2:
        StepDims(m->coord, doneX, doneY, m->frame, 1, 0);
        break;
    case 3:
        if (s.mIsAbsolutePosition)
            SerialDimsAbsolute(m->coord, doneX, doneY, m->frame, s.m_Method3_UpDown_0,
                               s.m_Method3_LeftRight_0, s.m_Method3_UpDown_Dir_0,
                               s.m_Method3_LeftRight_Dir_0);
        else
            SerialDims(m->coord, doneX, doneY, m->frame, s.m_Method3_UpDown_0,
                       s.m_Method3_LeftRight_0, s.m_Method3_UpDown_Dir_0,
                       s.m_Method3_LeftRight_Dir_0);
        break;
    default: {
        FigPoint origin = SingleViewOrigin(m->coord);
        m->coord.AddPoint(origin, 0, 0);
        AxisDims(m->coord, doneX, doneY, m->frame, m->holeDecimals, origin,
                 s.m_Method4_UpDown_0, s.m_Method4_LeftRight_0);
        break;
    }
    }
    std::vector<HoleTablePlan> tables;
    if (complete) {
        PlacementChoices choices;
        choices.upDownDir = s.m_Method3_UpDown_Dir_0;
        choices.leftRightDir = s.m_Method3_LeftRight_Dir_0;
        choices.upDown = s.m_Method4_UpDown_0;
        choices.leftRight = s.m_Method4_LeftRight_0;
        tables = CompleteViews({m.get()}, {m.get()}, {StyleOf(choices, SingleViewOrigin(m->coord))});
        LeaveTabledCallouts(tables, {m.get()});
    }
    RunFeaturePasses({m.get()}, {m.get()}, made);
    DrawHoleTables(tables, made);
}

void RunTwoViews(VxStFigAreaNode& first, VxStFigAreaNode& second, MadeDims& made, bool complete) {
    const DimSettings& s = gDimSettings;
    std::unique_ptr<ViewModel> m0 = AnalysedView(first);
    std::unique_ptr<ViewModel> m1 = AnalysedView(second);
    m0->frame.Init(m0->coord.mBox, s.mDimHeight, s.mDimGap);
    m1->frame.Init(m1->coord.mBox, s.mDimHeight, s.mDimGap);

    CoordPair coords{&m0->coord, &m1->coord};
    FramePair frames{&m0->frame, &m1->frame};
    CoordinateList doneX, doneY;
    bool outFlag = false;
    switch (s.Method) {
    case 1:
        OverallDimsTwoViews(coords, doneX, doneY, frames, outFlag);
        break;
    case 2:
        StepDimsTwoViews(coords, doneX, doneY, frames, outFlag);
        break;
    case 3:
        if (s.mIsAbsolutePosition)
            SerialDimsAbsoluteTwoViews(coords, doneX, doneY, frames, outFlag);
        else
            SerialDimsTwoViews(coords, doneX, doneY, frames, outFlag);
        break;
    default:
        AxisDimsTwoViews(coords, doneX, doneY, frames,
                         HoleDecimalsPair{&m0->holeDecimals, &m1->holeDecimals},
                         ReferencePointPair{FigPoint{FirstReferencePoint[0], FirstReferencePoint[1]},
                                            FigPoint{SecondReferencePoint[0], SecondReferencePoint[1]}},
                         outFlag);
        break;
    }
    const std::vector<ViewModel*> views{m0.get(), m1.get()};
    const std::vector<ViewModel*> order = outFlag ? std::vector<ViewModel*>{m1.get(), m0.get()} : views;
    std::vector<HoleTablePlan> tables;
    if (complete) {
        const TwoViewOrder arrangement = ArrangeTwoViews(m0->coord, m1->coord);
        std::vector<CompletionStyle> styles;
        for (int32_t k = 0; k < 2; ++k) {
            const PlacementChoices c = TwoViewChoices(s.Method >= 1 && s.Method <= 3 ? s.Method : 4,
                                                      arrangement.configuration, k + 1);
            FigPoint corner{order[k]->coord.MinX(), order[k]->coord.MinY()};
            OriginCorner(order[k]->coord.mBox, c.originCorner, corner);
            styles.push_back(StyleOf(c, OrdinateOriginOf(*order[k], made, corner)));
        }
        tables = CompleteViews(order, views, styles);
        LeaveTabledCallouts(tables, views);
    }
    RunFeaturePasses(order, views, made);
    DrawHoleTables(tables, made);
}

}  // namespace

void DimensioningRun() {
    MadeDims made;
    made.arrange = ArrangementWanted();
    const bool complete = CompletionWanted();
    made.complete = complete;
    MadeDimsScope recording(made);
    VxStFigAreaStack views;
    GroupIntoViews(views, &SelectionTable[1], SelectionCount);

    switch (views.mNodes.size()) {
    case 1:
        RunOneView(*views.mNodes.back(), made, complete);
        break;
    case 2: {
        // View 0 is the oldest node (the tail), view 1 the one before it.
        VxStFigAreaNode* view0 = views.mNodes.back().get();
        VxStFigAreaNode* view1 = views.mNodes.front().get();
        if (!view0 || !view1) {
            VexDlgMessageBox(L"메모리할당이 잘못 되었습니다.");
            break;
        }
        RunTwoViews(*view0, *view1, made, complete);
        break;
    }
    default:
        VexDlgMessageBox(L"투영면은 2개까지 선택하실수 있습니다.(error=1)");
        break;
    }
}
