// The facade's findArray through the real engine module: the decoded lattice and nodes, the
// answer for an image without an array and for rejected input, and what it frees.
import { describe, expect, it } from "vitest";
import { PLATE_HEIGHT, PLATE_WIDTH, plate } from "./arrayPlate.fixture";
import { createModuleFacade } from "./moduleFacade";
import { ARRAY_CAPACITY, decodeArray } from "./records";
import { instantiateEngine } from "../test/engineFromDisk";
import { recordingEngine } from "../test/recordingEngine";

const WIDTH = PLATE_WIDTH;
const HEIGHT = PLATE_HEIGHT;

describe("findArray", () => {
  it("decodes the lattice, the radius and every node, row by row", async () => {
    const { facade } = await instantiateEngine();
    const found = facade.findArray(plate([[1, 3]]), WIDTH, HEIGHT);
    expect([found.rows, found.columns, found.presentCount, found.polarity]).toEqual([
      2,
      4,
      7,
      "dark-on-light",
    ]);
    expect(found.nodes.map((n) => [n.row, n.column, n.present])).toEqual([
      [0, 0, true],
      [0, 1, true],
      [0, 2, true],
      [0, 3, true],
      [1, 0, true],
      [1, 1, true],
      [1, 2, true],
      [1, 3, false],
    ]);
    expect(Math.hypot(found.columnStep.x, found.columnStep.y)).toBeCloseTo(70, 0);
    expect((Math.atan2(found.columnStep.y, found.columnStep.x) * 180) / Math.PI).toBeCloseTo(3, 0);
    expect(found.radius).toBeGreaterThan(12);
    expect(found.radius).toBeLessThan(16);
    expect(found.nodes[0]!.cx).toBeCloseTo(80, 0);
    expect(found.nodes[0]!.cy).toBeCloseTo(95, 0);
    // The empty node lies on the lattice; the others beat the threshold.
    const empty = found.nodes[7]!;
    expect(empty.cx).toBeCloseTo(found.origin.x + 3 * found.columnStep.x + found.rowStep.x, 3);
    expect(found.nodes.filter((n) => n.present).every((n) => n.score >= found.threshold)).toBe(
      true,
    );
  });

  it("answers no array for a uniform image and for rejected input, freeing what it took", async () => {
    const { facade, exports } = await instantiateEngine();
    const none = {
      rows: 0,
      columns: 0,
      polarity: "dark-on-light",
      origin: { x: 0, y: 0 },
      columnStep: { x: 0, y: 0 },
      rowStep: { x: 0, y: 0 },
      radius: 0,
      threshold: 0,
      presentCount: 0,
      nodes: [],
    };
    expect(facade.findArray(new Uint8Array(WIDTH * HEIGHT).fill(128), WIDTH, HEIGHT)).toEqual(none);
    expect(facade.findArray(plate(), WIDTH, HEIGHT + 1)).toEqual(none);
    expect(decodeArray(new Uint8Array(0))).toEqual(none);
    const probe = exports.tw_op_alloc(ARRAY_CAPACITY);
    exports.tw_op_free(probe, ARRAY_CAPACITY);
    facade.findArray(plate(), WIDTH, HEIGHT);
    expect(exports.tw_op_alloc(ARRAY_CAPACITY)).toBe(probe);
  });

  it("passes the gray length, the size and room for 4096 nodes", async () => {
    const { facade, calls } = await recordingEngine();
    facade.findArray(plate(), WIDTH, HEIGHT);
    const [, length, width, height, , capacity] = calls.tw_op_a[0]!;
    expect([length, width, height, capacity]).toEqual([
      WIDTH * HEIGHT,
      WIDTH,
      HEIGHT,
      48 + 4096 * 16,
    ]);
  });

  it("raises the failure of a call that ran out of working memory, and still frees its blocks", async () => {
    const { exports } = await instantiateEngine();
    const failing = {
      ...exports,
      tw_op_a: () => {
        throw new WebAssembly.RuntimeError("unreachable");
      },
    };
    const facade = createModuleFacade(failing);
    const probe = exports.tw_op_alloc(ARRAY_CAPACITY);
    exports.tw_op_free(probe, ARRAY_CAPACITY);
    expect(() => facade.findArray(plate(), WIDTH, HEIGHT)).toThrow(WebAssembly.RuntimeError);
    expect(exports.tw_op_alloc(ARRAY_CAPACITY)).toBe(probe);
  });
});
