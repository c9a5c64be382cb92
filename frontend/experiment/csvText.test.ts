import { describe, expect, it } from "vitest";
import { csvFileBytes } from "./csvFile";
import { csvText } from "./csvText";
import { labelMapOf } from "./labelMap";
import { resultRow } from "./resultRow.fixture";

const header = (csv: string) => csv.split("\n")[0];
const noLabels = labelMapOf([]);

describe("csvText", () => {
  it.each([
    [
      "no labels, grayscale",
      [],
      "grayscale",
      "ROI,Type,Mean,Signal,IntDen,Background,Corrected,Relative%,RawIntDen,CTCF,Saturated%",
    ],
    [
      "labels, grayscale",
      [{ id: 1, label: "A1" }],
      "grayscale",
      "ROI,Label,Type,Mean,Signal,IntDen,Background,Corrected,Relative%,RawIntDen,CTCF,Saturated%",
    ],
    [
      "no labels, OD",
      [],
      "od",
      "ROI,Type,Mean,Signal,IntDen,Background,Corrected,Relative%,OD,RawIntDen,CTCF,Saturated%",
    ],
    [
      "labels, OD",
      [{ id: 1, label: "A1" }],
      "od",
      "ROI,Label,Type,Mean,Signal,IntDen,Background,Corrected,Relative%,OD,RawIntDen,CTCF,Saturated%",
    ],
    [
      "only empty labels",
      [{ id: 1, label: "" }],
      "grayscale",
      "ROI,Type,Mean,Signal,IntDen,Background,Corrected,Relative%,RawIntDen,CTCF,Saturated%",
    ],
  ] as const)("header with %s", (_, rois, quantMode, expected) => {
    expect(header(csvText([resultRow({ id: 1 })], labelMapOf(rois), quantMode))).toBe(expected);
  });

  it("writes one line per row in table order, every number in the result format", () => {
    const rows = [
      resultRow({
        id: 3,
        type: "standard",
        mean: 101.5,
        integratedDensity: 3187.1,
        background: 200.125,
        corrected: 98.625,
        relativePercent: 100,
        saturatedPercent: 12.5,
        rawIntDen: 3187,
        ctcf: -3096.54,
      }),
      resultRow({
        id: 1,
        corrected: Math.fround(0.0004),
        relativePercent: Math.fround(0.00040556),
      }),
    ];
    expect(csvText(rows, noLabels, "grayscale").split("\n").slice(1)).toEqual([
      "3,standard,101.5,98.63,3187.1,200.13,98.63,100,3187,-3096.54,12.5",
      "1,sample,180,4.000e-4,56520,220,4.000e-4,4.056e-4,56520,12560,0",
    ]);
  });

  it("writes a raw scan's sums of 4096² pixels at 65535 in whole digits, never exponents", () => {
    const pixels = 4096 * 4096;
    const rows = [
      resultRow({
        id: 2,
        mean: 65535,
        integratedDensity: pixels * 65535,
        background: 4095.5,
        corrected: 61439.5,
        relativePercent: 100,
        saturatedPercent: 100,
        rawIntDen: pixels * 65535,
        ctcf: -(pixels * 61439.5),
      }),
    ];
    expect(csvText(rows, noLabels, "grayscale").split("\n")[1]).toBe(
      "2,sample,65535,61439.5,1099494850560,4095.5,61439.5,100,1099494850560,-1030783762432,100",
    );
  });

  it("leaves the Label field empty for an unlabelled ROI", () => {
    const labels = labelMapOf([{ id: 1, label: "A1" }, { id: 2 }, { id: 3, label: "" }]);
    const lines = csvText(
      [1, 2, 3].map((id) => resultRow({ id })),
      labels,
      "grayscale",
    ).split("\n");
    expect(lines.slice(1).map((line) => line.split(",").slice(0, 3).join(","))).toEqual([
      "1,A1,sample",
      "2,,sample",
      "3,,sample",
    ]);
  });

  it("leaves the OD field empty for a row without OD, between Relative% and RawIntDen", () => {
    const rows = [
      resultRow({ id: 1, od: 0.35 }),
      resultRow({ id: 2, relativePercent: 50, rawIntDen: 900 }),
    ];
    expect(csvText(rows, noLabels, "od").split("\n").slice(1)).toEqual([
      "1,sample,180,40,56520,220,40,100,0.35,56520,12560,0",
      "2,sample,180,40,56520,220,40,50,,900,12560,0",
    ]);
  });

  it("has no line feed after the last line", () => {
    const csv = csvText([resultRow({ id: 1, saturatedPercent: 7 })], noLabels, "grayscale");
    expect(csv.endsWith("7")).toBe(true);
    expect(csv.split("\n")).toHaveLength(2);
  });

  it("quotes a label that would otherwise break the line apart", () => {
    const labels = labelMapOf([
      { id: 1, label: 'x,"y"' },
      { id: 2, label: "B\n2" },
    ]);
    const lines = csvText([resultRow({ id: 1 }), resultRow({ id: 2 })], labels, "grayscale").split(
      "\n",
    );
    expect(lines[1]).toMatch(/^1,"x,""y""",sample,/);
    expect(lines.slice(2).join("\n")).toMatch(/^2,"B\n2",sample,/);
  });

  it("neutralises a label a spreadsheet would run, and leaves a negative number a number", () => {
    const labels = labelMapOf([{ id: 1, label: "=1+1" }]);
    const [, line] = csvText([resultRow({ id: 1, ctcf: -3.5 })], labels, "grayscale").split("\n");
    expect(line).toMatch(/^1,'=1\+1,sample,/);
    expect(line).toMatch(/,-3\.5,[^,]*$/);
  });
});

describe("csvFileBytes", () => {
  it("starts with the UTF-8 byte-order mark and ends with the last character of the text", () => {
    const bytes = csvFileBytes("ROI,Label\n1,Ä1");
    expect([...bytes.slice(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(new TextDecoder("utf-8", { ignoreBOM: true }).decode(bytes)).toBe(
      "\uFEFFROI,Label\n1,Ä1",
    );
    expect(bytes.at(-1)).toBe("1".charCodeAt(0));
  });
});
