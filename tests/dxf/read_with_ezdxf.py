#!/usr/bin/python3
"""Reads a DXF file with ezdxf, audits it, and prints what a DXF reader sees as JSON: the audit's
errors and fixes, every DIMENSION (type, measurement, text, layer, its block's entity count),
LEADERs with their annotation text, the callouts an R12 file holds as inserts of their blocks with
their texts, the inserts of the blocks of what the command drew (hole tables) with their texts, the plain texts of TEXT and MTEXT entities, how many entities carry the given
application's XDATA, $DIMTXT and the text height of every dimension style, the settings of our
own style MENSOR, the layers with their colour and linetype, the extents, and by handle the type, layer
and shown text of every DIMENSION, LEADER, TEXT and INSERT."""
import json
import sys

import ezdxf
from ezdxf.lldxf.encoding import decode_dxf_unicode


def main(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    msp = doc.modelspace()
    dims = []

    def measurement(d):
        if d.dimtype not in (0, 1, 3, 4, 6):
            return None
        m = d.get_measurement()
        if hasattr(m, "x"):  # ordinates: the vector from the origin, x or y as the type says
            return m.x if d.dxf.dimtype & 64 else m.y
        return m

    for d in msp.query("DIMENSION"):
        block = d.get_geometry_block()
        dims.append({
            "dimtype": d.dimtype,
            "measurement": measurement(d),
            "stored": d.dxf.get("actual_measurement"),
            "text": decode_dxf_unicode(d.dxf.get("text", "")),
            "layer": d.dxf.layer,
            "block": d.dxf.get("geometry", ""),
            "block_entities": len(block) if block is not None else -1,
            "angle": d.dxf.get("angle", 0.0),
            "dimstyle": d.dxf.get("dimstyle", ""),
        })
    leaders = []
    for l in msp.query("LEADER"):
        text = ""
        if l.dxf.hasattr("annotation_handle"):
            mt = doc.entitydb.get(l.dxf.annotation_handle)
            if mt is not None:
                text = decode_dxf_unicode(mt.plain_text())
        leaders.append({"vertices": [list(v)[:2] for v in l.vertices], "text": text,
                        "layer": l.dxf.layer, "dimstyle": l.dxf.get("dimstyle", "")})
    callouts = []
    for i in msp.query("INSERT"):
        if not i.dxf.name.upper().startswith("MENSOR_C"):
            continue
        block = doc.blocks.get(i.dxf.name)
        inside = [decode_dxf_unicode(t.plain_text()) for t in block.query("TEXT")] if block else []
        callouts.append({"block": i.dxf.name, "text": inside[0] if inside else "", "layer": i.dxf.layer})
    drawings = []
    for i in msp.query("INSERT"):
        if not i.dxf.name.upper().startswith("MENSOR_T"):
            continue
        block = doc.blocks.get(i.dxf.name)
        inside = [decode_dxf_unicode(t.plain_text()) for t in block.query("TEXT")] if block else []
        drawings.append({"block": i.dxf.name, "insert": list(i.dxf.insert)[:2], "layer": i.dxf.layer,
                         "texts": inside, "lines": len(block.query("LINE")) if block else 0})
    tagged = sum(1 for e in msp if e.has_xdata("MENSOR"))
    texts = [decode_dxf_unicode(t.plain_text()) for t in msp.query("TEXT")]
    mtexts = [decode_dxf_unicode(t.plain_text()) for t in msp.query("MTEXT")]
    by_handle = {}
    for e in msp.query("DIMENSION LEADER TEXT INSERT"):
        if e.dxftype() == "LEADER":
            mt = doc.entitydb.get(e.dxf.annotation_handle) if e.dxf.hasattr("annotation_handle") else None
            shown = mt.plain_text() if mt is not None else ""
        elif e.dxftype() == "TEXT":
            shown = e.plain_text()
        else:  # what its block shows, the text a viewer draws
            block = e.get_geometry_block() if e.dxftype() == "DIMENSION" else doc.blocks.get(e.dxf.name)
            drawn = [t.plain_text() for t in block.query("TEXT MTEXT")] if block is not None else []
            shown = drawn[0] if drawn else e.dxf.get("text", "") if e.dxftype() == "DIMENSION" else ""
        by_handle[e.dxf.handle] = {"type": e.dxftype(), "layer": e.dxf.layer,
                                   "text": decode_dxf_unicode(shown).replace("%%c", "Ø")}
    mensor = {}
    if doc.dimstyles.has_entry("MENSOR"):
        style = doc.dimstyles.get("MENSOR")
        for name in ("dimdsep", "dimzin", "dimblk", "dimblk1", "dimblk2", "dimsah", "dimtsz", "dimclrd",
                     "dimclre", "dimclrt", "dimlfac", "dimdec", "dimscale", "dimtxsty", "dimpost", "dimtad",
                     "dimtih", "dimtoh", "dimtxt", "dimasz"):
            mensor[name] = style.dxf.get(name)
    layers = {l.dxf.name: {"color": l.dxf.color, "linetype": l.dxf.linetype} for l in doc.layers}
    print(json.dumps({
        "version": doc.dxfversion,
        "errors": len(auditor.errors),
        "fixes": len(auditor.fixes),
        "messages": [str(e.message) for e in auditor.errors] + [str(f.message) for f in auditor.fixes],
        "dimensions": dims,
        "leaders": leaders,
        "callouts": callouts,
        "drawings": drawings,
        "tagged": tagged,
        "texts": texts,
        "mtexts": mtexts,
        "entities": len(msp),
        "dimtxt": doc.header.get("$DIMTXT"),
        "dimstyles": {s.dxf.name: s.dxf.get("dimtxt") for s in doc.dimstyles},
        "handseed": doc.header.get("$HANDSEED"),
        "by_handle": by_handle,
        "mensor": mensor,
        "layers": layers,
        "extmin": list(doc.header.get("$EXTMIN", (0, 0, 0)))[:2],
        "extmax": list(doc.header.get("$EXTMAX", (0, 0, 0)))[:2],
    }, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
