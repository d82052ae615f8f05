// Resource and control ids of the settings dialogs and their bitmaps.
#pragma once

namespace ids {

// Dialog templates.
inline constexpr int kMainDialog = 23000;
// Template, bitmap and control ids are separate number spaces, so a value needs to be unique just
// within its own kind: 12014 is this dialog and also the edit box kDimGapEdit.
inline constexpr int kMethod1Dialog = 12014;
inline constexpr int kMethod2Dialog = 23002;
inline constexpr int kMethod3Dialog = 23003;
inline constexpr int kMethod4Dialog = 23004;

// Bitmaps: the four method examples, the four two-view configurations, the single view.
inline constexpr int kBitmapOverall = 12005;
// Runs in the order of DrawMethodPicture's methods 1 to 4, as 12010 to 12013 follow
// DrawConfigurationPicture's configurations 1 to 4.
inline constexpr int kBitmapStep = 12006;
inline constexpr int kBitmapSerial = 12007;
inline constexpr int kBitmapAxis = 12008;
inline constexpr int kBitmapFirstAbove = 12010;
inline constexpr int kBitmapFirstBelow = 12011;
inline constexpr int kBitmapFirstLeft = 12012;
inline constexpr int kBitmapFirstRight = 12013;
inline constexpr int kBitmapSingleView = 12015;

// Main dialog controls.
inline constexpr int kMethodOverall = 23001;  // radio group 23001..23004, stored Method 0..3
inline constexpr int kMethodStep = 23002;
inline constexpr int kMethodSerial = 23003;
inline constexpr int kMethodAxis = 23004;
inline constexpr int kDecimalPlaceList = 23006;
inline constexpr int kHoleArrangeList = 23013;
inline constexpr int kCircleArrangeList = 23016;
// Checks differ in sense: for holes, fillets, chamfers, circles and arcs a tick asks for the
// dimension, while the between-arc, centre, centre line, line point and gap checks carry texts
// that suppress it.
inline constexpr int kHoleDimCheck = 12002;
inline constexpr int kFilletDimCheck = 12003;
inline constexpr int kBetweenArcCheck = 12004;
inline constexpr int kHoleCenterCheck = 12005;
inline constexpr int kCircleCenterCheck = 12006;
inline constexpr int kArcCenterCheck = 12007;
inline constexpr int kChamferDimCheck = 12008;
inline constexpr int kCircleDimCheck = 12009;
inline constexpr int kGapDimCheck = 12010;
inline constexpr int kArcDimCheck = 12011;
inline constexpr int kGapEdit = 12012;
// Labelled as the first dimension's spacing; kDimGapEdit is the spacing between later ones.
inline constexpr int kDimHeightEdit = 12013;
inline constexpr int kDimGapEdit = 12014;
inline constexpr int kCenterLineCheck = 12015;
inline constexpr int kRightSideFirstLeft = 12016;  // radio group 12016..12017
inline constexpr int kRightSideFirstRight = 12017;
inline constexpr int kLinePointCheck = 12018;
inline constexpr int kCurLayerCheck = 12019;
inline constexpr int kFrontSideFirstAbove = 12020;  // radio group 12020..12021
inline constexpr int kFrontSideFirstBelow = 12021;
// Control ids are unique only per dialog: 12023 to 12025 are these buttons here but placement
// lists in the overall details.
inline constexpr int kMethod1Details = 12022;
inline constexpr int kMethod2Details = 12023;
inline constexpr int kMethod3Details = 12024;
inline constexpr int kMethod4Details = 12025;
inline constexpr int kLayerLabel = 12026;
inline constexpr int kLayerEdit = 12027;
inline constexpr int kMethodPicture = 12028;

// Detail dialogs.
inline constexpr int kAbsolutePositionCheck = 12130;  // serial details
// The axis-coordinate dialog also has a 12130, a decimal places list, so kAbsolutePositionCheck
// means the check only in the serial dialog.
inline constexpr int kPickOriginCheck = 12119;        // axis-coordinate details

}  // namespace ids
