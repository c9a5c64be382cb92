import { describe, expect, it } from "vitest";
import type { FoundArray } from "../../engine-facade/types";
import { latticeOfFound, nodePosition } from "./arrayLattice";
import { placeOnFoundArray } from "./arrayPlacement";

/**
 * An engine answer drawn as a map, one string per row: "#" a node with a dot, "." one without.
 * Nodes lie 50 px apart from (100, 200); a dot's refined centre is 2 px right of and 1 px above
 * its node.
 */
function answer(
  map: readonly string[],
  polarity: FoundArray["polarity"] = "dark-on-light",
): FoundArray {
  const rows = map.length;
  const columns = map[0]!.length;
  const nodes = map.flatMap((line, row) =>
    [...line].map((mark, column) => {
      const present = mark === "#";
      const x = 100 + 50 * column;
      const y = 200 + 50 * row;
      return {
        row,
        column,
        cx: present ? x + 2 : x,
        cy: present ? y - 1 : y,
        score: present ? 40 : 1,
        present,
      };
    }),
  );
  return {
    rows,
    columns,
    polarity,
    origin: { x: 100, y: 200 },
    columnStep: { x: 50, y: 0 },
    rowStep: { x: 0, y: 50 },
    radius: 17.5,
    threshold: 10,
    presentCount: nodes.filter((n) => n.present).length,
    nodes,
  };
}

const labels = (map: readonly string[], includeEmpty = false) =>
  placeOnFoundArray(answer(map), includeEmpty)!
    .rois.map((roi) => roi.label)
    .join(" ");

describe("which nodes get an ROI", () => {
  it.each([
    ["a full array", ["###", "###"], "A1 A2 A3 B1 B2 B3"],
    [
      "ragged rows of 5, 7 and 8 dots",
      ["#####...", "#######.", "########"],
      "A1 A2 A3 A4 A5 B1 B2 B3 B4 B5 B6 B7 C1 C2 C3 C4 C5 C6 C7 C8",
    ],
    [
      "a short row between longer ones ends at its last dot (rows of 7, 6 and 8)",
      ["#######.", "######..", "########"],
      "A1 A2 A3 A4 A5 A6 A7 B1 B2 B3 B4 B5 B6 C1 C2 C3 C4 C5 C6 C7 C8",
    ],
    [
      "a gap inside a row, dots kept at their places",
      ["#..#", "##..", ".#.#"],
      "A1 A2 A3 A4 B1 B2 C2 C3 C4",
    ],
    ["a gap between dots of a column only stays empty", ["#..", "...", "#.#"], "A1 C1 C2 C3"],
    ["gaps beyond the last dot of a row stay empty", ["##.", "#..", "..#"], "A1 A2 B1 C3"],
    ["a single dot", ["#"], "A1"],
  ])("%s", (_, map, expected) => {
    expect(labels(map)).toBe(expected);
  });

  it("with empty positions included, every node in reading order", () => {
    expect(labels(["#..", "..#"], true)).toBe("A1 A2 A3 B1 B2 B3");
  });
});

describe("the ROIs placed", () => {
  it("number the ROIs in reading order, with the common radius, on the dots' centres or the empty nodes", () => {
    const placement = placeOnFoundArray(answer(["#.#", "..#"], "light-on-dark"), false)!;
    expect(placement.rois).toEqual([
      { id: 1, cx: 102, cy: 199, radius: 17.5, type: "sample", label: "A1" },
      { id: 2, cx: 150, cy: 200, radius: 17.5, type: "sample", label: "A2" },
      { id: 3, cx: 202, cy: 199, radius: 17.5, type: "sample", label: "A3" },
      { id: 4, cx: 202, cy: 249, radius: 17.5, type: "sample", label: "B3" },
    ]);
    expect([placement.radius, placement.polarity]).toEqual([17.5, "light-on-dark"]);
    expect(placement.lattice).toEqual(latticeOfFound(answer(["#.#", "..#"])));
    expect(nodePosition(placement.lattice, 1, 1)).toEqual({ x: 150, y: 250 });
  });

  it("keep reading order when the engine's nodes come in another order", () => {
    const shuffled = answer(["##", "##"]);
    shuffled.nodes.reverse();
    expect(placeOnFoundArray(shuffled, false)!.rois.map((roi) => [roi.id, roi.label])).toEqual([
      [1, "A1"],
      [2, "A2"],
      [3, "B1"],
      [4, "B2"],
    ]);
  });

  it("are none when the engine found no array", () => {
    const none: FoundArray = { ...answer(["#"]), rows: 0, columns: 0, nodes: [], presentCount: 0 };
    expect(placeOnFoundArray(none, false)).toBeUndefined();
    expect(placeOnFoundArray(none, true)).toBeUndefined();
  });
});
