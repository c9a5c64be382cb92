import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { csvTextCell } from "./csvCell";

// The table quorvel-batch's tests read too, so both programs write a cell alike.
const table = JSON.parse(
  readFileSync(new URL("../../testdata/csv-cells.json", import.meta.url), "utf8"),
) as { cells: { text: string; cell: string }[] };

describe("CSV text cells", () => {
  it("has the shared table", () => expect(table.cells.length).toBeGreaterThan(10));

  it.each(table.cells.map(({ text, cell }) => [JSON.stringify(text), text, cell]))(
    "%s",
    (_name, text, cell) => {
      expect(csvTextCell(text)).toBe(cell);
    },
  );
});
