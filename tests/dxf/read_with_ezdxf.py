#!/usr/bin/python3
"""Reads a DXF file with ezdxf, audits it, and prints what a DXF reader sees as JSON: the audit's
errors and fixes, every DIMENSION (type, measurement, text, layer, its block's entity count),
LEADERs with their annotation text, the plain texts of TEXT and MTEXT entities, $DIMTXT and the
text height of every dimension style, and by handle the type, layer and shown text of every
DIMENSION, LEADER and TEXT."""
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
    texts = [decode_dxf_unicode(t.plain_text()) for t in msp.query("TEXT")]
    mtexts = [decode_dxf_unicode(t.plain_text()) for t in msp.query("MTEXT")]
    by_handle = {}
    for e in msp.query("DIMENSION LEADER TEXT"):
        if e.dxftype() == "LEADER":
            mt = doc.entitydb.get(e.dxf.annotation_handle) if e.dxf.hasattr("annotation_handle") else None
            shown = mt.plain_text() if mt is not None else ""
        elif e.dxftype() == "TEXT":
            shown = e.plain_text()
        else:  # what its block shows, the text a viewer draws
            block = e.get_geometry_block()
            drawn = [t.plain_text() for t in block.query("TEXT MTEXT")] if block is not None else []
            shown = drawn[0] if drawn else e.dxf.get("text", "")
        by_handle[e.dxf.handle] = {"type": e.dxftype(), "layer": e.dxf.layer,
                                   "text": decode_dxf_unicode(shown).replace("%%c", "Ø")}
    print(json.dumps({
        "version": doc.dxfversion,
        "errors": len(auditor.errors),
        "fixes": len(auditor.fixes),
        "messages": [str(e.message) for e in auditor.errors] + [str(f.message) for f in auditor.fixes],
        "dimensions": dims,
        "leaders": leaders,
        "texts": texts,
        "mtexts": mtexts,
        "entities": len(msp),
        "dimtxt": doc.header.get("$DIMTXT"),
        "dimstyles": {s.dxf.name: s.dxf.get("dimtxt") for s in doc.dimstyles},
        "handseed": doc.header.get("$HANDSEED"),
        "by_handle": by_handle,
    }, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
