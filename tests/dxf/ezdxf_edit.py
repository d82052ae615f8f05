#!/usr/bin/python3
"""What a user does to a dimensioned drawing in ezdxf (Debian's python3-ezdxf).

  ezdxf_edit.py resave IN OUT   reads IN and saves it again as OUT, as a script that edits a
                                drawing and saves it does
  ezdxf_edit.py stretch IN      moves the second measured point of every rotated dimension 30
                                along its axis, has ezdxf draw the dimension again (render) and
                                prints, as JSON, each one's length and the text its new block shows
"""
import json
import sys

import ezdxf
from ezdxf.lldxf.encoding import decode_dxf_unicode


def resave(path, out):
    ezdxf.readfile(path).saveas(out)


def stretch(path):
    doc = ezdxf.readfile(path)
    shown = []
    for dim in doc.modelspace().query("DIMENSION"):
        if dim.dimtype != 0:
            continue
        x, y, z = dim.dxf.defpoint3
        along_x = abs(dim.dxf.get("angle", 0.0)) < 45
        dim.dxf.defpoint3 = (x + 30, y, z) if along_x else (x, y + 30, z)
        dim.render()
        block = dim.get_geometry_block()
        texts = [decode_dxf_unicode(e.plain_text()) for e in block if e.dxftype() in ("TEXT", "MTEXT")]
        shown.append({"length": dim.get_measurement(), "text": texts[0] if texts else None})
    print(json.dumps(shown, ensure_ascii=False))


if __name__ == "__main__":
    if sys.argv[1] == "resave":
        resave(sys.argv[2], sys.argv[3])
    else:
        stretch(sys.argv[2])
