// The ROIs Find Array places on a found array: one per node that holds a dot, plus every node
// between two dots of its own row (a missing sample inside a series still gets its ROI, so that
// the series keeps its places); with "include empty positions", every node of the lattice.
// Rows are the series: a short row ends at its last dot, even where the rows above and below
// reach further, so a gap between dots of a column alone is no sample and gets no ROI. Each ROI has the common radius, the label of its node and its place in reading order
// as id (1, 2, 3 … row by row, left to right). A dot's ROI sits on the dot's refined centre,
// an empty node's on the lattice node.
import type { ArrayNode, FoundArray, Polarity, Roi } from "../../engine-facade/types";
import { latticeOfFound, type ArrayLattice } from "./arrayLattice";
import { nodeLabel } from "./nodeNames";

export interface ArrayPlacement {
  rois: Roi[];
  lattice: ArrayLattice;
  /** The common radius of the dots. */
  radius: number;
  /** The polarity the dots show. */
  polarity: Polarity;
}

/** The placement on an engine answer; undefined when it holds no array. */
export function placeOnFoundArray(
  found: FoundArray,
  includeEmpty: boolean,
): ArrayPlacement | undefined {
  if (found.rows === 0 || found.columns === 0) return undefined;
  const placed = includeEmpty ? found.nodes : nodesWithDotsAndBetween(found);
  const rois = [...placed]
    .sort((a, b) => a.row - b.row || a.column - b.column)
    .map((node, index): Roi => ({
      id: index + 1,
      cx: node.cx,
      cy: node.cy,
      radius: found.radius,
      type: "sample",
      label: nodeLabel(node.row, node.column),
    }));
  return { rois, lattice: latticeOfFound(found), radius: found.radius, polarity: found.polarity };
}

/** The nodes that hold a dot and those between two dots of the same row. */
export function nodesWithDotsAndBetween(found: FoundArray): ArrayNode[] {
  const rowSpans = Array.from({ length: found.rows }, (): Span => ({
    first: Infinity,
    last: -Infinity,
  }));
  for (const node of found.nodes) {
    if (!node.present) continue;
    const span = rowSpans[node.row]!;
    span.first = Math.min(span.first, node.column);
    span.last = Math.max(span.last, node.column);
  }
  return found.nodes.filter((node) => {
    const span = rowSpans[node.row]!;
    return node.present || (span.first < node.column && node.column < span.last);
  });
}

/** The first and last column that holds a dot in one row; empty while first > last. */
interface Span {
  first: number;
  last: number;
}
