// The DXF reader: what it refuses and how it says so, what it reads (checked against dxflib on
// every example, fixture and fuzz seed), and the world coordinates of blocks and mirrored
// entities.
#include "DxfTestSupport.h"
#include "DxflibReference.h"

#include "drawingio/DxfWriter.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

using ::testing::HasSubstr;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> DxfFilesUnder(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(SourcePath(dir), ec))
        if (e.path().extension() == ".dxf") out.push_back(e.path().string());
    return out;
}

}  // namespace

struct BadInput {
    const char* what;
    std::string text;
    const char* message;  // a part of the one line the reader gives
};

// Every way of not being a whole DXF file is refused with a line naming the file and, where
// there is one, the line.
TEST(DxfReader, RefusesWhatIsNotAWholeDxf) {
    const std::string rect = LineEntity(0, 0, 10, 0) + LineEntity(10, 0, 10, 5);
    const std::string whole = R12Drawing(rect);
    const BadInput cases[] = {
        {"cut binary", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "xx", "byte 22: the file ends inside a group (truncated)"},
        {"text", "hello world\n", "not an ASCII DXF file (line 1: group code expected"},
        {"empty", "", "not a DXF file"},
        {"no section", "0\nLINE\n8\n0\n", "does not start with a SECTION"},
        {"cut after a code", whole.substr(0, whole.find("10\n0\n20") + 3), "without its value (truncated)"},
        {"cut inside a section", whole.substr(0, whole.find("0\nENDSEC\n0\nEOF")), "inside section ENTITIES (truncated)"},
        {"bad number", R12Drawing(LineEntity(0, 0, 1, 0) + "0\nLINE\n8\n0\n10\nabc\n20\n0\n11\n1\n21\n1\n"),
         "line 35: number expected for group 10, found \"abc\""},
        {"bad code", R12Drawing("0\nLINE\nX8\n0\n"), "line 17: group code expected, found \"X8\""},
        {"integer out of range", R12Drawing("0\nPOLYLINE\n8\n0\n70\n4.4e70\n"),
         "line 19: integer expected for group 70, found \"4.4e70\""},
        {"no entities", "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n", "no ENTITIES section"},
        {"block end without a block", "0\nSECTION\n2\nBLOCKS\n0\nENDBLK\n0\nENDSEC\n0\nEOF\n",
         "line 5: ENDBLK without BLOCK"},
        {"stray group between sections", "0\nSECTION\n2\nHEADER\n0\nENDSEC\n8\nPART\n0\nEOF\n",
         "line 7: SECTION or EOF expected"},
        {"cut after an entity", R12Drawing(LineEntity(0, 0, 1, 0)).substr(0, R12Drawing(LineEntity(0, 0, 1, 0)).find("0\nENDSEC\n0\nEOF")),
         "inside section ENTITIES (truncated)"},
    };
    for (const BadInput& c : cases) {
        drawingio::DxfDrawing d;
        std::string error;
        EXPECT_FALSE(drawingio::ReadDxfText(c.text, "part.dxf", d, error)) << c.what;
        EXPECT_THAT(error, HasSubstr("part.dxf: ")) << c.what;
        EXPECT_THAT(error, HasSubstr(c.message)) << c.what;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
    }
}

// Line ends, padded codes, comments and a missing EOF after the last section are all read.
TEST(DxfReader, ReadsTheLineEndsAndPaddingWritersUse) {
    std::string lf = R12Drawing(LineEntity(0, 0, 10, 0) + CircleEntity(5, 5, 2, "HOLE"));
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string padded = "999\ncomment\n" + lf;
    for (size_t at = padded.find("\n0\n"); at != std::string::npos; at = padded.find("\n0\n", at + 4))
        padded.replace(at, 3, "\n  0\n");
    std::string noEof = lf.substr(0, lf.rfind("0\nEOF"));
    for (const std::string& text : {lf, crlf, padded, noEof}) {
        drawingio::DxfDrawing d;
        std::string error;
        ASSERT_TRUE(drawingio::ReadDxfText(text, "p.dxf", d, error)) << error;
        ASSERT_EQ(d.modelCount, 2u);
        EXPECT_EQ(d.entities[d.modelFirst].kind, drawingio::EntityKind::Line);
        EXPECT_EQ(d.Name(d.entities[d.modelFirst + 1].layer), "HOLE");
        EXPECT_DOUBLE_EQ(d.entities[d.modelFirst + 1].radius, 2.0);
    }
}

// A plate of four lines and an insert of block B (one circle), in pieces: each section open
// (header, tables, blocks, entities) and closed (h, t, b, e).
struct PlatePieces {
    const std::string header = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n9\n$INSUNITS\n70\n4\n";
    const std::string tables = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nPART\n70\n0\n62\n1\n6\nCONTINUOUS\n";
    const std::string blocks = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n8\n0\n70\n0\n10\n0\n20\n0\n" +
                               CircleEntity(0, 0, 3, "0");
    const std::string entities = "0\nSECTION\n2\nENTITIES\n" + LineEntity(0, 0, 100, 0, "PART") +
                                 LineEntity(100, 0, 100, 60, "PART") + LineEntity(100, 60, 0, 60, "PART") +
                                 LineEntity(0, 60, 0, 0, "PART") + "0\nINSERT\n8\nPART\n2\nB\n10\n20\n20\n20\n";
    const std::string endsec = "0\nENDSEC\n", endtab = "0\nENDTAB\n", endblk = "0\nENDBLK\n8\n0\n", eof = "0\nEOF\n";
    const std::string h = header + endsec, t = tables + endtab + endsec, b = blocks + endblk + endsec,
                      e = entities + endsec;
};

// The small faults LibreCAD or ezdxf's recover mode read through are read through with one note
// naming the line (the missing EOF names the file only). The dimensioned output mends them, so
// it reads back without a note and ezdxf reads it strictly. dxflib sees the same entities,
// except that it runs an unended block on into the model space.
TEST(DxfReader, ReadsThroughTheSmallFaultsOtherReadersPassOver) {
    const PlatePieces pieces;
    const std::string &header = pieces.header, &tables = pieces.tables, &blocks = pieces.blocks,
                      &entities = pieces.entities, &endsec = pieces.endsec, &eof = pieces.eof;
    const std::string &h = pieces.h, &t = pieces.t, &b = pieces.b, &e = pieces.e;
    struct Case {
        const char* what;
        std::string before, after;  // the fault stands at the start of after
        const char* code;
        bool asDxflib = true;
        bool mended = true;  // an unknown or repeated section is kept as it is
    };
    const Case cases[] = {
        {"stray ENDSEC inside HEADER", header, endsec + "9\n$DIMTXT\n40\n2.5\n" + endsec + t + b + e + eof, "stray-endsec"},
        {"stray ENDSEC between sections", h + t + b, endsec + e + eof, "stray-endsec"},
        {"HEADER without ENDSEC", header, t + b + e + eof, "missing-endsec"},
        {"table without ENDTAB", h + tables, endsec + b + e + eof, "missing-endtab"},
        {"block without ENDBLK", h + t + blocks, endsec + e + eof, "missing-endblk", false},
        {"ENTITIES without ENDSEC", h + t + b + entities, eof, "missing-endsec"},
        {"unknown section", h + "0\nSECTION\n", "2\nACME_DATA\n1\nanything\n0\nENDSEC\n" + t + b + e + eof,
         "unknown-section", true, false},
        {"no EOF", h + t + b + e, "", "missing-eof"},
        {"a second ENTITIES section after BLOCKS",
         h + t + "0\nSECTION\n2\nENTITIES\n" + LineEntity(0, 0, 100, 0, "PART") + LineEntity(100, 0, 100, 60, "PART") +
             endsec + b,
         "0\nSECTION\n2\nENTITIES\n" + LineEntity(100, 60, 0, 60, "PART") + LineEntity(0, 60, 0, 0, "PART") +
             "0\nINSERT\n8\nPART\n2\nB\n10\n20\n20\n20\n" + endsec + eof,
         "repeated-entities", true, false},
    };
    for (const Case& c : cases) {
        const std::string text = c.before + c.after;
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(text, run)) << c.what << ": " << run.error;
        drawingio::DxfDrawing& d = run.drawing;
        ASSERT_EQ(d.modelCount, 5u) << c.what;
        const drawingio::Block* block = d.FindBlock(d.Intern("B"));
        ASSERT_NE(block, nullptr) << c.what;
        EXPECT_EQ(block->count, 1u) << c.what;
        ASSERT_EQ(d.notes.size(), 1u) << c.what;
        EXPECT_EQ(d.notes[0].code, c.code) << c.what;
        std::string where = c.after.empty()
            ? run.drawing.path
            : run.drawing.path + ": line " + std::to_string(std::count(c.before.begin(), c.before.end(), '\n') + 1);
        EXPECT_EQ(d.notes[0].where, where) << c.what << ": " << d.notes[0].text;
        EXPECT_FALSE(run.graphics.empty()) << c.what;

        if (c.asDxflib) {
            // dxflib reads ASCII only: a binary drawing is given to it as the text we read it as.
        std::vector<EntityRecord> ours = RecordsOf(d), theirs = ReadWithDxflib(d.binary ? d.source : text);
            std::stable_partition(theirs.begin(), theirs.end(), [](const EntityRecord& r) { return !r.block.empty(); });
            ASSERT_EQ(ours.size(), theirs.size()) << c.what;
            for (size_t i = 0; i < ours.size(); ++i) EXPECT_TRUE(SameRecord(ours[i], theirs[i])) << c.what << " " << i;
        }

        std::string written = drawingio::BuildDimensionedDxf(d, run.graphics, drawingio::SizesOfHost(vex::TheHost()));
        drawingio::DxfDrawing again;
        std::string error;
        ASSERT_TRUE(drawingio::ReadDxfText(written, "out.dxf", again, error)) << c.what << ": " << error;
        EXPECT_EQ(again.notes.size(), c.mended ? 0u : 1u) << c.what;
        // A dimension is one entity; a callout a LEADER and its MTEXT, or in R12 the insert of
        // its block.
        size_t written_entities = 5;
        for (const auto& g : run.graphics)
            written_entities += drawingio::WrittenAsLeader(g) && d.Modern() ? 2 : 1;
        EXPECT_EQ(again.modelCount, written_entities) << c.what;
        std::string path = TempPath("mended.dxf"), out;
        ASSERT_TRUE(drawingio::WriteFileAtomically(path, written, error)) << error;
        EXPECT_EQ(RunPython(SourcePath("tests/dxf/read_with_ezdxf.py"), {path}, out), 0) << c.what << ": " << out;
    }
}

// Where the writer adds a section the drawing lacks (TABLES, BLOCKS for the dimension blocks)
// at the place of a section left open, the ENDSEC it mends comes first, so that the new section
// is not written inside the open one.
TEST(DxfReader, WritesNewSectionsAfterTheEndsecItMends) {
    const PlatePieces p;
    // A second BLOCKS section with a block the plate does not insert.
    const std::string blocks2 = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nC\n8\n0\n70\n0\n10\n0\n20\n0\n" +
                                CircleEntity(0, 0, 1, "0") + p.endblk + p.endsec;
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {"a table open up to ENTITIES, no BLOCKS: BLOCKS added there", p.h + p.tables + p.e + p.eof,
         {"missing-endtab", "missing-endsec"}},
        {"HEADER open up to ENTITIES, no TABLES or BLOCKS: both added there", p.header + p.e + p.eof,
         {"missing-endsec"}},
        {"HEADER open up to BLOCKS, no TABLES: TABLES added there", p.header + p.b + p.e + p.eof,
         {"missing-endsec"}},
        {"ENTITIES open up to a second BLOCKS, no TABLES: TABLES before the first BLOCKS",
         p.h + p.b + p.entities + blocks2 + p.eof, {"missing-endsec"}},
    };
    for (const Case& c : cases) {
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(c.text, run)) << c.what << ": " << run.error;
        const drawingio::DxfDrawing& d = run.drawing;
        std::vector<std::string> codes;
        for (const auto& n : d.notes) codes.push_back(n.code);
        EXPECT_EQ(codes, c.codes) << c.what;
        ASSERT_EQ(d.modelCount, 5u) << c.what;
        // At least one dimension has a block of its own, so BLOCKS is written.
        ASSERT_TRUE(std::any_of(run.graphics.begin(), run.graphics.end(),
                                [](const auto& g) { return !drawingio::WrittenAsLeader(g); }))
            << c.what;

        std::string written = drawingio::BuildDimensionedDxf(d, run.graphics, drawingio::SizesOfHost(vex::TheHost()));
        drawingio::DxfDrawing again;
        std::string error;
        ASSERT_TRUE(drawingio::ReadDxfText(written, "out.dxf", again, error)) << c.what << ": " << error;
        for (const auto& n : again.notes) ADD_FAILURE() << c.what << ": " << n.where << ": " << n.text;
        // These drawings are R12: a callout is the insert of its block.
        EXPECT_EQ(again.modelCount, 5 + run.graphics.size()) << c.what;
        std::string path = TempPath("new-section.dxf"), out;
        ASSERT_TRUE(drawingio::WriteFileAtomically(path, written, error)) << error;
        EXPECT_EQ(RunPython(SourcePath("tests/dxf/read_with_ezdxf.py"), {path}, out), 0) << c.what << ": " << out;
    }
}

// Our reader and dxflib see the same entities with the same attributes in every drawing we
// ship (examples, fixtures, fuzz seeds, the real-drawing corpus).
TEST(DxfReader, AgreesWithDxflibOnEveryShippedDrawing) {
    std::vector<std::string> files = DxfFilesUnder("examples");
    for (const auto& f : DxfFilesUnder("tests/dxf/fixtures")) files.push_back(f);
    for (const auto& f : DxfFilesUnder("fuzz/corpus/dxf")) files.push_back(f);
    for (const char* source : {"librecad", "openscad", "freecad", "mcad", "own"})
        for (const auto& f : DxfFilesUnder(std::string("tests/corpus/") + source)) files.push_back(f);
    ASSERT_GE(files.size(), 7u);
    for (const std::string& path : files) {
        std::string text = ReadAll(path);
        drawingio::DxfDrawing d;
        std::string error;
        if (!drawingio::ReadDxfText(text, path, d, error)) continue;  // dxflib reads anything
        // dxflib reads ASCII only: a binary drawing is given to it as the text we read it as.
        std::vector<EntityRecord> ours = RecordsOf(d), theirs = ReadWithDxflib(d.binary ? d.source : text);
        // We list the blocks' entities before the model's, dxflib in the file's order (a BLOCKS
        // section may follow ENTITIES).
        std::stable_partition(theirs.begin(), theirs.end(), [](const EntityRecord& r) { return !r.block.empty(); });
        ASSERT_EQ(ours.size(), theirs.size()) << path;
        for (size_t i = 0; i < ours.size(); ++i)
            EXPECT_TRUE(SameRecord(ours[i], theirs[i]))
                << path << " entity " << i << "\n ours:   " << Describe(ours[i])
                << "\n dxflib: " << Describe(theirs[i]);
    }
}

// A block inserted as drawn and inserted turned 90 degrees with x mirrored lands where a CAD
// program draws it; the R12 POLYLINE inside it is one closed contour each time.
TEST(DxfReader, InsertsBlocksWithTheirTransform) {
    DxfRun run;
    ASSERT_TRUE(LoadDxf(SourcePath("tests/dxf/fixtures/block-plate.dxf"), run, false)) << run.error;
    std::vector<vex::Box> boxes;
    for (int32_t id : vex::TheHost().SegmentIds()) {
        const vex::Segment* s = vex::TheHost().FindSegment(id);
        EXPECT_TRUE(s->closed);
        boxes.push_back(*vex::TheHost().SegmentExtentOf(id));
    }
    ASSERT_EQ(boxes.size(), 2u);
    // (x, y) -> mirror x -> turn 90 -> + (200, 0): (200 - y, -x)
    const vex::Box expected[] = {{0, 0, 40, 20}, {180, -40, 200, 0}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(boxes[i].minX, expected[i].minX, 1e-9);
        EXPECT_NEAR(boxes[i].minY, expected[i].minY, 1e-9);
        EXPECT_NEAR(boxes[i].maxX, expected[i].maxX, 1e-9);
        EXPECT_NEAR(boxes[i].maxY, expected[i].maxY, 1e-9);
    }
}

// An arc whose extrusion points down (as AutoCAD writes mirrored arcs) has its object x
// flipped and its sweep reversed; a tilted one is left out.
TEST(DxfReader, FlipsMirroredArcsAndLeavesTiltedOnesOut) {
    std::string arc = "0\nARC\n8\n0\n10\n10\n20\n0\n30\n0\n40\n5\n210\n0\n220\n0\n230\n-1\n50\n0\n51\n90\n";
    std::string tilted = "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n1\n210\n1\n220\n0\n230\n0\n";
    drawingio::DxfDrawing d;
    std::string error;
    ASSERT_TRUE(drawingio::ReadDxfText(R12Drawing(arc + tilted), "m.dxf", d, error)) << error;
    drawingio::ExpandResult r = drawingio::ExpandDrawing(d);
    ASSERT_EQ(r.shapes.size(), 1u);
    EXPECT_EQ(r.skipped, 1);
    const drawingio::Shape& s = r.shapes[0];
    EXPECT_NEAR(s.centre.x, -10.0, 1e-12);
    // OCS (15, 0) to (10, 5) counter-clockwise is, seen from above, (-10, 5) to (-15, 0).
    EXPECT_NEAR(s.a.x, -10.0, 1e-12);
    EXPECT_NEAR(s.a.y, 5.0, 1e-12);
    EXPECT_NEAR(s.b.x, -15.0, 1e-12);
    EXPECT_NEAR(s.b.y, 0.0, 1e-12);
}

// A DIMENSION without a block of its own (as OpenSCAD writes them: points and text only) is
// drawn from its points as CAD programs rebuild it: a linear one with its extension lines,
// dimension line, arrows and text (its measured value where the text is "<>" or missing), any
// other kind with its text alone; all of it stays out of the part.
TEST(DxfReader, DrawsDimensionsWithoutABlockFromTheirPoints) {
    auto dimension = [](int type, const std::string& text, double x13, double y13, double x14,
                        double y14, double x10, double y10, double x11, double y11, double angle) {
        auto n = [](double v) { return std::to_string(v); };
        std::string s = "0\nDIMENSION\n8\ndim\n";
        if (!text.empty()) s += "1\n" + text + "\n";
        s += "10\n" + n(x10) + "\n20\n" + n(y10) + "\n11\n" + n(x11) + "\n21\n" + n(y11) +
             "\n13\n" + n(x13) + "\n23\n" + n(y13) + "\n14\n" + n(x14) + "\n24\n" + n(y14) +
             "\n50\n" + n(angle) + "\n70\n" + std::to_string(type) + "\n";
        return s;
    };
    struct Case {
        const char* what;
        std::string entity;
        size_t lines;          // extension lines, dimension line, two lines per arrow
        std::string text;      // as drawn
        double rotation;       // of the text, degrees
        drawingio::Vec2 end;   // where the dimension line meets the second extension line
    };
    const Case cases[] = {
        {"upright, named", dimension(0, "platewidth", 0, 0, 0, 20, -5, 0, -5, 10, 90), 7, "platewidth", 90, {-5, 20}},
        {"aligned, measured", dimension(1, "<> mm", 0, 0, 30, 40, -4, 3, 11, 23, 0), 7, "50.00 mm", 53.130102, {26, 43}},
        {"level, no text", dimension(32, "", 0, 0, 12.5, 3, 0, -6, 6, -6, 0), 7, "12.50", 0, {12.5, -6}},
        {"angular, text only", dimension(2, "fanrot", 0, 0, 10, 0, 5, 5, 7, 7, 0), 0, "fanrot", 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drawingio::DxfDrawing d;
        std::string error;
        ASSERT_TRUE(drawingio::ReadDxfText(R12Drawing(c.entity), "d.dxf", d, error)) << error;
        drawingio::ExpandResult r = drawingio::ExpandDrawing(d);
        std::vector<const drawingio::Shape*> lines, texts;
        for (const drawingio::Shape& s : r.shapes) {
            if (!s.fromDimension) continue;
            (s.kind == drawingio::ShapeKind::Text ? texts : lines).push_back(&s);
        }
        EXPECT_EQ(lines.size(), c.lines);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(d.texts[static_cast<size_t>(texts[0]->text)], c.text);
        EXPECT_NEAR(texts[0]->rotation * 180 / std::numbers::pi, c.rotation, 1e-6);
        if (c.lines > 0) {
            const drawingio::Shape* dimLine = lines[2];
            EXPECT_NEAR(dimLine->b.x, c.end.x, 1e-9);
            EXPECT_NEAR(dimLine->b.y, c.end.y, 1e-9);
        }
        // Not part geometry: the pick holds the rectangle alone.
        DxfRun run;
        std::string plate = LineEntity(0, -20, 40, -20) + LineEntity(40, -20, 40, -10) +
                            LineEntity(40, -10, 0, -10) + LineEntity(0, -10, 0, -20);
        ASSERT_TRUE(LoadDxfText(R12Drawing(plate + c.entity), run, false)) << run.error;
        EXPECT_EQ(run.summary.contours, 1);
        EXPECT_EQ(run.summary.centreLines + run.summary.circles + run.summary.points, 0);
    }
}

// A drawing's own dimension that shows its measured value is drawn with that value as the
// drawing says ($DIMDEC decimals, zeros suppressed after $DIMZIN; the dimension style's where
// the header gives none), as LibreCAD draws it, whatever its block's writer printed; a text the
// user typed, or one that is no plain value, is drawn as it is.
TEST(DxfReader, DrawsOwnDimensionValuesByTheDrawingsRule) {
    struct Case {
        const char* what;
        std::string header;     // $DIMDEC / $DIMZIN groups
        std::string style;      // the STANDARD style's DIMDEC (271) / DIMZIN (78) groups
        std::string own;        // the DIMENSION's group 1, none when empty
        std::string inBlock;    // the value as the block's writer printed it
        std::string shown;
    };
    const std::string dec2zin8 = "9\n$DIMDEC\n70\n2\n9\n$DIMZIN\n70\n8\n";
    const Case cases[] = {
        {"header suppresses trailing zeros", dec2zin8, "271\n4\n78\n0\n", "", "80.0000", "80"},
        {"header rounds a fraction", dec2zin8, "", "", "12.3456", "12.35"},
        {"the style where the header is silent", "", "271\n3\n78\n8\n", "", "7.2500", "7.25"},
        {"zeros kept", "9\n$DIMZIN\n70\n0\n", "", "", "80.0000", "80.0000"},
        {"one decimal", "9\n$DIMDEC\n70\n1\n", "", "<>", "80.0000", "80.0"},
        {"a radius's prefix", dec2zin8, "", "", "R30.0000", "R30"},
        {"MTEXT codes and no leading zero", "9\n$DIMZIN\n70\n12\n", "", "", "{\\A1;0.5000}", "{\\A1;.5}"},
        {"a typed text", dec2zin8, "", "80.0000", "80.0000", "80.0000"},
        {"not a plain value", dec2zin8, "", "", "M6x1.00", "M6x1.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dxf = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n" + c.header + "0\nENDSEC\n";
        dxf += "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nDIMSTYLE\n70\n1\n0\nDIMSTYLE\n2\nSTANDARD\n70\n0\n" +
               c.style + "0\nENDTAB\n0\nENDSEC\n";
        dxf += "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\n*D1\n70\n1\n10\n0\n20\n0\n"
               "0\nLINE\n8\n0\n10\n0\n20\n5\n11\n80\n21\n5\n"
               "0\nMTEXT\n8\n0\n10\n40\n20\n6\n40\n2.5\n71\n8\n1\n" + c.inBlock + "\n0\nENDBLK\n0\nENDSEC\n";
        dxf += "0\nSECTION\n2\nENTITIES\n0\nDIMENSION\n8\n0\n2\n*D1\n10\n80\n20\n5\n11\n40\n21\n6\n70\n32\n" +
               (c.own.empty() ? std::string() : "1\n" + c.own + "\n") +
               "13\n0\n23\n0\n14\n80\n24\n0\n0\nENDSEC\n0\nEOF\n";
        drawingio::DxfDrawing d;
        std::string error;
        ASSERT_TRUE(drawingio::ReadDxfText(dxf, "d.dxf", d, error)) << error;
        const drawingio::ExpandResult r = drawingio::ExpandDrawing(d);
        std::vector<std::string> texts;
        for (const drawingio::Shape& s : r.shapes)
            if (s.fromDimension && s.kind == drawingio::ShapeKind::Text) texts.push_back(d.texts[static_cast<size_t>(s.text)]);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], c.shown);
    }
    // Without a block the measured value is made by the same rule.
    const std::string blockless = "0\nDIMENSION\n8\ndim\n10\n0\n20\n-6\n11\n6\n21\n-6\n13\n0\n23\n0\n14\n12.5\n24\n3\n70\n32\n";
    std::string dxf = R12Drawing(blockless);
    dxf.replace(dxf.find("0\nENDSEC\n"), 0, "9\n$DIMZIN\n70\n8\n");
    drawingio::DxfDrawing d;
    std::string error;
    ASSERT_TRUE(drawingio::ReadDxfText(dxf, "d.dxf", d, error)) << error;
    bool found = false;
    for (const drawingio::Shape& s : drawingio::ExpandDrawing(d).shapes)
        if (s.fromDimension && s.kind == drawingio::ShapeKind::Text) found = found || d.texts[static_cast<size_t>(s.text)] == "12.5";
    EXPECT_TRUE(found);
}

// An ELLIPSE is read as one polyline whose extents are the ellipse's (a vertex at each axis
// extreme, every vertex on the curve), full or a part of it, turned, written with its axes the
// wrong way round (ratio above 1), mirrored, or scaled by an insert; a degenerate one is left out.
TEST(DxfReader, ReadsEllipsesAsPolylinesWithTheirExtents) {
    auto ellipse = [](double cx, double cy, double mx, double my, double ratio, double t0, double t1,
                      const char* extrusion = "1") {
        std::ostringstream o;
        o.precision(17);
        o << "0\nELLIPSE\n8\n0\n10\n" << cx << "\n20\n" << cy << "\n30\n0\n11\n" << mx << "\n21\n"
          << my << "\n31\n0\n210\n0\n220\n0\n230\n" << extrusion << "\n40\n" << ratio << "\n41\n"
          << t0 << "\n42\n" << t1 << "\n";
        return o.str();
    };
    const double pi = std::numbers::pi;
    struct Case {
        const char* what;
        std::string model;
        std::string blocks;
        bool closed;
        double minX, minY, maxX, maxY;
    };
    const Case cases[] = {
        {"full, along x", ellipse(0, 0, 100, 0, 0.5, 0, 2 * pi), "", true, -100, -50, 100, 50},
        {"full, at 45 degrees", ellipse(50, 50, 40, 40, 0.5, 0, 2 * pi), "", true,
         50 - std::sqrt(2000.0), 50 - std::sqrt(2000.0), 50 + std::sqrt(2000.0), 50 + std::sqrt(2000.0)},
        {"axes the wrong way round", ellipse(-50, -50, -20, -20, 2, 0, 2 * pi), "", true,
         -50 - std::sqrt(2000.0), -50 - std::sqrt(2000.0), -50 + std::sqrt(2000.0), -50 + std::sqrt(2000.0)},
        {"the first quarter", ellipse(0, 0, 100, 0, 0.5, 0, pi / 2), "", false, 0, 0, 100, 50},
        {"a quarter seen from below", ellipse(0, 0, 100, 0, 0.5, 0, pi / 2, "-1"), "", false, 0, -50, 100, 0},
        {"in a block inserted at twice the size",
         "0\nINSERT\n2\nE\n10\n10\n20\n0\n41\n2\n42\n2\n",
         "0\nBLOCK\n2\nE\n10\n0\n20\n0\n" + ellipse(0, 0, 10, 0, 0.5, 0, 2 * pi) + "0\nENDBLK\n", true,
         -10, -10, 30, 10},
    };
    for (const Case& c : cases) {
        std::string text = "0\nSECTION\n2\nBLOCKS\n" + c.blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
                           c.model + "0\nENDSEC\n0\nEOF\n";
        drawingio::DxfDrawing d;
        std::string error;
        ASSERT_TRUE(drawingio::ReadDxfText(text, "e.dxf", d, error)) << c.what << ": " << error;
        drawingio::ExpandResult r = drawingio::ExpandDrawing(d);
        ASSERT_GE(r.shapes.size(), 12u) << c.what;
        double lox = INFINITY, loy = INFINITY, hix = -INFINITY, hiy = -INFINITY;
        for (const drawingio::Shape& s : r.shapes) {
            EXPECT_EQ(s.kind, drawingio::ShapeKind::Line) << c.what;
            EXPECT_TRUE(s.polylinePiece && s.fromEllipse) << c.what;
            EXPECT_EQ(s.closedPolyline, c.closed) << c.what;
            EXPECT_EQ(s.group, r.shapes[0].group) << c.what;
            for (drawingio::Vec2 p : {s.a, s.b}) {
                lox = std::min(lox, p.x), loy = std::min(loy, p.y);
                hix = std::max(hix, p.x), hiy = std::max(hiy, p.y);
            }
        }
        EXPECT_NEAR(lox, c.minX, 1e-9) << c.what;
        EXPECT_NEAR(loy, c.minY, 1e-9) << c.what;
        EXPECT_NEAR(hix, c.maxX, 1e-9) << c.what;
        EXPECT_NEAR(hiy, c.maxY, 1e-9) << c.what;
        ASSERT_EQ(r.notes.size(), 1u) << c.what;
        EXPECT_EQ(r.notes[0].code, "ellipse-flattened") << c.what;
    }
    // Each vertex lies on the curve: (x/100)^2 + (y/50)^2 = 1.
    drawingio::DxfDrawing d;
    std::string error;
    ASSERT_TRUE(drawingio::ReadDxfText(R12Drawing(ellipse(0, 0, 100, 0, 0.5, 0, 2 * pi)), "e.dxf", d, error));
    for (const drawingio::Shape& s : drawingio::ExpandDrawing(d).shapes)
        EXPECT_NEAR(std::pow(s.a.x / 100, 2) + std::pow(s.a.y / 50, 2), 1.0, 1e-12);
    // No axis: left out with a note, not drawn as a point.
    ASSERT_TRUE(drawingio::ReadDxfText(R12Drawing(ellipse(0, 0, 0, 0, 0.5, 0, 2 * pi)), "e.dxf", d, error));
    drawingio::ExpandResult r = drawingio::ExpandDrawing(d);
    EXPECT_TRUE(r.shapes.empty());
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_EQ(r.notes[0].code, "left-out-ellipse");
}

// Inserts that multiply without end stop expanding, at the limit of shapes or of block
// placements (arrays of empty blocks make no shapes but would run for hours), and say so; an
// ordinary array expands whole.
TEST(DxfReader, StopsRunawayInserts) {
    struct Case {
        const char* what;
        std::string blocks;   // BLOCK ... ENDBLK entries
        std::string model;    // entities of the model space
        size_t shapes;
        bool stopped;
    };
    auto block = [](const std::string& name, const std::string& entities) {
        return "0\nBLOCK\n2\n" + name + "\n10\n0\n20\n0\n" + entities + "0\nENDBLK\n";
    };
    auto insert = [](const std::string& name, int columns, int rows) {
        return "0\nINSERT\n2\n" + name + "\n10\n1\n20\n0\n70\n" + std::to_string(columns) +
               "\n71\n" + std::to_string(rows) + "\n44\n1\n45\n1\n";
    };
    const Case cases[] = {
        {"a block inserting itself", block("B", LineEntity(0, 0, 1, 0) + insert("B", 1000, 1000)),
         insert("B", 1, 1), drawingio::kMaxExpandedShapes, true},
        {"arrays of an empty block", block("E", "") + block("A", insert("E", 1000, 1000)),
         insert("A", 1000, 1000), 0, true},
        {"an ordinary array", block("L", LineEntity(0, 0, 1, 0)), insert("L", 10, 20), 200, false},
    };
    for (const Case& c : cases) {
        std::string text = "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" + c.blocks +
                           "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + c.model + "0\nENDSEC\n0\nEOF\n";
        drawingio::DxfDrawing d;
        std::string error;
        ASSERT_TRUE(drawingio::ReadDxfText(text, "r.dxf", d, error)) << c.what << ": " << error;
        drawingio::ExpandResult r = drawingio::ExpandDrawing(d);
        EXPECT_EQ(r.shapes.size(), c.shapes) << c.what;
        EXPECT_EQ(r.stopped, c.stopped) << c.what;
    }
}

// A block that inserts itself once is followed 16 levels down, and the inserts below that are
// left out with one note at the model-space insert, not silently.
TEST(DxfReader, NotesInsertsNestedTooDeep) {
    std::string text = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n10\n0\n20\n0\n" + LineEntity(0, 0, 1, 0) +
                       "0\nINSERT\n2\nB\n10\n0\n20\n1\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
                       LineEntity(5, 5, 6, 5) + "0\nINSERT\n2\nB\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n";
    drawingio::DxfDrawing d;
    std::string error;
    ASSERT_TRUE(drawingio::ReadDxfText(text, "deep.dxf", d, error)) << error;
    drawingio::ExpandResult r = drawingio::ExpandDrawing(d);
    EXPECT_EQ(r.shapes.size(), 17u);
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_EQ(r.notes[0].code, "deep-insert");
    EXPECT_EQ(r.notes[0].text, "1 block insert(s) nested more than 16 levels deep were left out");
    EXPECT_EQ(r.notes[0].where, "line " + std::to_string(d.entities[d.modelFirst + 1].line));
    EXPECT_GT(d.entities[d.modelFirst + 1].line, 0);
    // An ordinary insert notes nothing.
    std::string flat = text;
    flat.replace(flat.find("0\nINSERT\n2\nB\n10\n0\n20\n1\n"), 23, "");
    ASSERT_TRUE(drawingio::ReadDxfText(flat, "flat.dxf", d, error)) << error;
    EXPECT_TRUE(drawingio::ExpandDrawing(d).notes.empty());
    // Inserts naming no block, or one the file does not hold, are left out with one note.
    std::string blockless = "0\nSECTION\n2\nENTITIES\n" + LineEntity(5, 5, 6, 5) +
                            "0\nINSERT\n10\n0\n20\n0\n0\nINSERT\n2\nNONE\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n";
    ASSERT_TRUE(drawingio::ReadDxfText(blockless, "blockless.dxf", d, error)) << error;
    r = drawingio::ExpandDrawing(d);
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_EQ(r.notes[0].code, "left-out-insert");
    EXPECT_EQ(r.notes[0].text, "2 block inserts name no block of the drawing and were left out");
}

namespace {

std::string Num(double v) {
    std::ostringstream o;
    o.precision(17);
    o << v;
    return o.str();
}

std::string AttributeEntity(const char* type, double x, double y, double height, const std::string& tag,
                            const std::string& value, const std::string& more = "") {
    return std::string("0\n") + type + "\n8\n0\n10\n" + Num(x) + "\n20\n" + Num(y) + "\n30\n0\n40\n" +
           Num(height) + "\n1\n" + value + "\n2\n" + tag + "\n" + more;
}

}  // namespace

// Texts held in attributes are texts: an insert's ATTRIBs (after 66 1, up to SEQEND) show their
// values where they stand, a loose ATTDEF its tag; the ATTDEFs of an inserted block, invisible
// attributes, prompts and field lengths are not drawn. A title block drawn as a block whose
// every text is an attribute is then read as a table and left out of the part.
TEST(DxfReader, ReadsAttributesAsTexts) {
    const double xs[] = {150, 180, 220, 250}, ys[] = {24, 16, 8, 0};
    std::string grid, definitions, values;
    for (double y : ys) grid += LineEntity(xs[0] - 150, y, xs[3] - 150, y);
    for (double x : xs)
        for (int k = 0; k < 3; ++k) grid += LineEntity(x - 150, ys[k], x - 150, ys[k + 1]);
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) {
            std::string n = std::to_string(3 * k + j);
            definitions += AttributeEntity("ATTDEF", xs[j] - 149, ys[k + 1] + 2.5, 3, "T" + n, "DEFAULT",
                                           "3\nPROMPT\n70\n0\n");
            values += AttributeEntity("ATTRIB", xs[j] + 1, ys[k + 1] + 2.5, 3, "T" + n, "V" + n);
        }
    values += AttributeEntity("ATTRIB", 200, 30, 3, "SECRET", "HIDDEN", "70\n1\n");
    values += AttributeEntity("ATTRIB", 200, 40, 3, "AIM", "ALIGNED", "11\n210\n21\n45\n31\n0\n72\n1\n73\n5\n74\n2\n");
    const std::string plate = LineEntity(0, 0, 100, 0) + LineEntity(100, 0, 100, 60) + LineEntity(100, 60, 0, 60) +
                              LineEntity(0, 60, 0, 0) + CircleEntity(20, 30, 4, "0") + CircleEntity(80, 30, 4, "0");
    const std::string text =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n"
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nTB\n70\n2\n10\n0\n20\n0\n30\n0\n" + grid + definitions +
        "0\nENDBLK\n8\n0\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n" + plate + "0\nINSERT\n8\n0\n66\n1\n2\nTB\n10\n150\n20\n0\n30\n0\n" + values +
        "0\nSEQEND\n8\n0\n" + AttributeEntity("ATTDEF", 0, 80, 5, "LOOSE", "DEFAULT", "3\nPROMPT\n") +
        "0\nENDSEC\n0\nEOF\n";

    DxfRun run;
    ASSERT_TRUE(LoadDxfText(text, run, false)) << run.error;
    std::vector<std::string> texts;
    for (const drawingio::Shape& s : run.shapes.shapes)
        if (s.kind == drawingio::ShapeKind::Text && s.text >= 0) {
            texts.push_back(run.drawing.texts[static_cast<size_t>(s.text)]);
            if (texts.back() == "ALIGNED") {
                EXPECT_EQ(s.halign, 1);
                EXPECT_EQ(s.valign, 2);
            }
            if (texts.back() == "V4") {
                EXPECT_DOUBLE_EQ(s.a.x, 181);
                EXPECT_DOUBLE_EQ(s.a.y, 10.5);
                EXPECT_DOUBLE_EQ(s.height, 3);
            }
        }
    std::sort(texts.begin(), texts.end());
    EXPECT_THAT(texts, ::testing::ElementsAre("ALIGNED", "LOOSE", "V0", "V1", "V2", "V3", "V4", "V5", "V6",
                                              "V7", "V8"));

    bool table = false;
    for (const drawingio::Note& n : run.summary.notes) table |= n.code == "left-out-table";
    EXPECT_TRUE(table);
    ASSERT_EQ(run.summary.parts.size(), 1u);
    EXPECT_DOUBLE_EQ(run.summary.parts[0].hi.x - run.summary.parts[0].lo.x, 100);
}
