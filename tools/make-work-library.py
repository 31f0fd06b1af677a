#!/usr/bin/env python3
"""Writes the work-content library file that ships with the program.

The items are invented: codes, names, hours and crews made up for the
examples and tests, not taken from any published catalogue. The file is
the library text (tab-separated columns, CR LF between lines, Windows-1252)
packed as one zlib stream, as zlib's compress writes it.

    tools/make-work-library.py resources/KarvoLumora-RATU.DAT
    tools/make-work-library.py --items 50000 /tmp/big.DAT   # a large one
"""
import argparse
import random
import zlib

# (code, name, unit, hours per unit, daily output, crew) by outline level;
# a code's parts are separated by blanks, as in the library file.
ITEMS = [
    (1, "10", "Site preparation", "", "", "", ""),
    (2, "10 1", "Site establishment", "pcs", "16", "", "2+1"),
    (2, "10 2", "Temporary fencing", "m", "0,15", "", "1+1"),
    (2, "10 3", "Clearing and grubbing", "m2", "0,04", "", "1+1"),
    (1, "20", "Earthworks", "", "", "", ""),
    (2, "20 1", "Excavation", "", "", "", ""),
    (3, "20 1 1", "Trench excavation by machine", "m3", "0,12", "", "1+1"),
    (3, "20 1 2", "Pit excavation by hand", "m3", "2,5", "", "2+0"),
    (3, "20 1 3", "Rock breaking", "m3", "1,8", "", "1+2"),
    (2, "20 2", "Backfilling and compaction", "m3", "0,3", "", "1+1"),
    (2, "20 3", "Drainage gravel layer", "m3", "0,45", "", "0+2"),
    (1, "30", "Foundations", "", "", "", ""),
    (2, "30 1", "Strip footing formwork", "m2", "0,9", "", "2+1"),
    (2, "30 2", "Footing reinforcement", "kg", "0,02", "", "2+0"),
    (2, "30 3", "Footing concrete", "m3", "1,2", "", "3+1"),
    (2, "30 4", "Foundation wall insulation", "m2", "0,25", "", "1+0"),
    (1, "40", "Frame", "", "", "", ""),
    (2, "40 1", "Concrete frame", "", "", "", ""),
    (3, "40 1 1", "Column formwork", "m2", "1,1", "", "2+1"),
    (3, "40 1 2", "Slab formwork", "m2", "0,7", "", "3+1"),
    (3, "40 1 3", "Slab reinforcement", "kg", "0,018", "", "2+0"),
    (3, "40 1 4", "Slab concrete", "m3", "0,9", "", "3+2"),
    (2, "40 2", "Precast elements", "", "", "", ""),
    (3, "40 2 1", "Hollow-core slab installation", "m2", "0,08", "", "3+1"),
    (3, "40 2 2", "Wall element installation", "pcs", "2,2", "", "3+1"),
    (3, "40 2 3", "Grouting of joints", "m", "0,1", "", "1+1"),
    (2, "40 3", "Steel frame erection", "t", "14", "", "2+2"),
    (1, "50", "Envelope", "", "", "", ""),
    (2, "50 1", "Masonry facade", "m2", "1,6", "", "2+1"),
    (2, "50 2", "Facade cladding boards", "m2", "0,8", "", "2+0"),
    (2, "50 3", "Window installation", "pcs", "3", "", "2+0"),
    (2, "50 4", "External doors", "pcs", "4", "", "2"),
    (2, "50 5", "Roof", "", "", "", ""),
    (3, "50 5 1", "Roof trusses", "pcs", "1,5", "", "3+1"),
    (3, "50 5 2", "Roof membrane", "m2", "0,2", "", "2+0"),
    (3, "50 5 3", "Roof insulation", "m2", "0,15", "", "2+"),
    (1, "60", "Interior", "", "", "", ""),
    (2, "60 1", "Partition walls", "", "", "", ""),
    (3, "60 1 1", "Stud partition framing", "m2", "0,35", "", "2+0"),
    (3, "60 1 2", "Plasterboard lining", "m2", "0,3", "", "2+0"),
    (3, "60 1 3", "Block partition", "m2", "0,9", "", "2+1"),
    (2, "60 2", "Floors", "", "", "", ""),
    (3, "60 2 1", "Screed", "m2", "0,12", "", "2+1"),
    (3, "60 2 2", "Parquet flooring", "m2", "0,5", "", "2+0"),
    (3, "60 2 3", "Floor tiling", "m2", "0,9", "", "1+1"),
    (2, "60 3", "Painting", "", "", "", ""),
    (3, "60 3 1", "Wall painting", "m2", "0,1", "", "2+0"),
    (3, "60 3 2", "Ceiling painting", "m2", "0,14", "", "2+0"),
    (2, "60 4", "Suspended ceilings", "m2", "0,45", "", "0+2"),
    (1, "70", "Building services", "", "", "", ""),
    (2, "70 1", "Water and drainage pipework", "m", "0,6", "", "1+1"),
    (2, "70 2", "Ventilation ductwork", "m", "0,8", "", "2+0"),
    (2, "70 3", "Electrical cabling", "m", "0,05", "", "1+0"),
    (2, "70 4", "Sanitary fittings", "pcs", "2,5", "", "1+0"),
    (1, "80", "External works", "", "", "", ""),
    (2, "80 1", "Paving", "m2", "0,4", "", "2+1"),
    (2, "80 2", "Kerbs", "m", "0,3", "", "1+1"),
    (2, "80 3", "Planting and turfing", "m2", "0,05", "", "0+0"),
]


def line(level, code, name, unit, hours, output, crew, extra=""):
    reference = "KL-" + code.replace(" ", "-")
    address = "https://example.org/work-content/" + code.replace(" ", "-")
    group = "KL" + extra
    columns = [str(level), group, "", "", "", "", "", code, name, hours, output, crew, unit, reference, address]
    return "\t".join(columns)


def generated(count, seed):
    """A large library of made-up items for benchmarks: three levels."""
    rng = random.Random(seed)
    units = ["m", "m2", "m3", "pcs", "kg"]
    lines = []
    a = b = 0
    while len(lines) < count:
        a += 1
        lines.append(line(1, str(a), "Work group %d" % a, "", "", "", ""))
        for b in range(1, 11):
            if len(lines) >= count:
                break
            lines.append(line(2, "%d %d" % (a, b), "Work %d.%d" % (a, b), "", "", "", ""))
            for c in range(1, 9):
                if len(lines) >= count:
                    break
                hours = "%d,%02d" % (rng.randint(0, 3), rng.randint(1, 99))
                crew = "%d+%d" % (rng.randint(0, 3), rng.randint(0, 2))
                lines.append(line(3, "%d %d %d" % (a, b, c), "Work item %d.%d.%d" % (a, b, c),
                                  rng.choice(units), hours, "", crew))
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--items", type=int, default=0, help="a generated library of this many items")
    parser.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()
    lines = generated(args.items, args.seed) if args.items else [line(*item) for item in ITEMS]
    text = "\r\n".join(lines).encode("cp1252")
    with open(args.output, "wb") as out:
        out.write(zlib.compress(text, 9))


if __name__ == "__main__":
    main()
