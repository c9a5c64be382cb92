import { describe, expect, it } from "vitest";
import { csvText } from "./csvText";
import { readCsv, readCsvRows } from "./csvRead.fixture";
import { experimentRow } from "./experimentRow.fixture";
import { roisCsvText } from "./roisCsv";
import { fitStandardCurve, interpolateSamples } from "./standardCurve";

const rows = [
  experimentRow({ id: 1, label: "A1", group: "WT" }, { corrected: 12.5, od: 0.35 }),
  experimentRow(
    { id: 2, label: 'B,"2"', group: "ASO, Fp" },
    { corrected: Math.fround(0.0004), saturated: true, saturatedPercent: 12.5 },
  ),
  experimentRow({ id: 3, type: "standard", amount: 0.0625 }, { corrected: 30 }),
  experimentRow({ id: 4 }, { corrected: 1234.567 }),
];

describe("roisCsvText", () => {
  it("puts ROI, Label, Group, Type and Amount before every measured column of the analysis CSV", () => {
    const [header] = readCsv(roisCsvText(rows, "od"));
    const analysisHeader = csvText([], new Map(), "od").split(",");
    expect(header).toEqual(["ROI", "Label", "Group", "Type", "Amount", ...analysisHeader.slice(2)]);
    expect(header).toEqual([
      "ROI",
      "Label",
      "Group",
      "Type",
      "Amount",
      "Mean",
      "Signal",
      "IntDen",
      "Background",
      "Corrected",
      "Relative%",
      "OD",
      "RawIntDen",
      "CTCF",
      "Saturated%",
    ]);
    expect(readCsv(roisCsvText(rows, "grayscale"))[0]).not.toContain("OD");
  });

  it("writes one line per ROI, in list order, with the analysis CSV's numbers and quoted text", () => {
    const text = roisCsvText(rows, "od");
    expect(text.split("\n")).toHaveLength(5);
    expect(text.endsWith("\n")).toBe(false);
    expect(readCsvRows(text)).toEqual([
      expect.objectContaining({
        ROI: "1",
        Label: "A1",
        Group: "WT",
        Type: "sample",
        Amount: "",
        Signal: "12.5",
        OD: "0.35",
      }),
      expect.objectContaining({
        ROI: "2",
        Label: 'B,"2"',
        Group: "ASO, Fp",
        Signal: "4.000e-4",
        Corrected: "4.000e-4",
        "Saturated%": "12.5",
        OD: "",
      }),
      expect.objectContaining({
        ROI: "3",
        Label: "",
        Group: "",
        Type: "standard",
        Amount: "0.0625",
        Signal: "30",
      }),
      expect.objectContaining({ ROI: "4", Signal: "1234.57" }),
    ]);
    // The measured fields are those of the analysis CSV, digit for digit.
    const analysisLines = csvText(
      rows.map((row) => row.result),
      new Map(),
      "od",
    )
      .split("\n")
      .slice(1);
    const ourLines = readCsv(text).slice(1);
    analysisLines.forEach((line, index) =>
      expect(ourLines[index]!.slice(5)).toEqual(line.split(",").slice(2)),
    );
  });

  it("adds the interpolated amounts of the samples when a standard curve is given", () => {
    const standards = [
      experimentRow({ id: 10, type: "standard", amount: 1 }, { corrected: 12 }),
      experimentRow({ id: 11, type: "standard", amount: 4 }, { corrected: 18 }),
    ];
    const samples = [
      experimentRow({ id: 1 }, { corrected: 14 }),
      experimentRow({ id: 2 }, { corrected: 30 }),
      experimentRow({ id: 3 }, { corrected: 5 }),
    ];
    const all = [...standards, ...samples];
    const outcome = fitStandardCurve(
      [
        { id: 10, amount: 1, value: 12 },
        { id: 11, amount: 4, value: 18 },
      ],
      "linear",
    );
    if (!outcome.ok) throw new Error(outcome.reason);
    const text = roisCsvText(all, "grayscale", interpolateSamples(all, "signal", outcome.curve));
    expect(
      readCsvRows(text).map((row) => [row.ROI, row.InterpolatedAmount, row.Interpolation]),
    ).toEqual([
      ["10", "", ""],
      ["11", "", ""],
      ["1", "2", "within"],
      ["2", "10", "above"],
      ["3", "-2.5", "below"],
    ]);
  });

  it("says why a logistic curve whose EC50 lies beyond the standards gives no amounts", () => {
    // A rising curve with its midpoint at 100 (10 + 100 x / (x + 100)), standards up to 16 only.
    const amounts = [0, 0.5, 1, 2, 4, 8, 16];
    const standards = amounts.map((amount, index) =>
      experimentRow(
        { id: 10 + index, type: "standard", amount },
        { corrected: 10 + (100 * amount) / (amount + 100) },
      ),
    );
    const all = [...standards, experimentRow({ id: 1 }, { corrected: 12 })];
    const outcome = fitStandardCurve(
      standards.map(({ roi, result }) => ({
        id: roi.id,
        amount: roi.amount!,
        value: result.corrected,
      })),
      "four-parameter-logistic",
    );
    if (!outcome.ok) throw new Error(outcome.reason);
    const text = roisCsvText(all, "grayscale", interpolateSamples(all, "signal", outcome.curve));
    expect(readCsvRows(text).at(-1)).toMatchObject({
      ROI: "1",
      InterpolatedAmount: "",
      Interpolation: "ec50-outside-standards",
    });
  });
});
