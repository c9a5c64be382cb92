import { describe, expect, it } from "vitest";
import { csvFileBytes } from "./csvFile";
import { readCsv, readCsvRows } from "./csvRead.fixture";
import { experimentRow, signalRows } from "./experimentRow.fixture";
import { groupsCsvText, pValueField } from "./groupsCsv";
import { summarizeGroups } from "./groupSummary";

describe("groupsCsvText", () => {
  const rows = [
    ...signalRows("WT", [10, 20, 30], 1),
    experimentRow({ id: 4, group: 'ASO "Fp", 2' }, { corrected: 50, saturated: true }),
    experimentRow({ id: 5, group: 'ASO "Fp", 2' }, { corrected: 70 }),
  ];
  const table = summarizeGroups(rows, ["WT", 'ASO "Fp", 2', "empty"], "signal");
  const text = groupsCsvText(table);

  it("has a fixed English header and one line per group, line feeds between and none after", () => {
    const lines = text.split("\n");
    expect(lines[0]).toBe(
      "Group,Quantity,N,Mean,SD,SEM,CI95Lower,CI95Upper,CV%,Min,Max,Saturated,Reference,FoldChange,t,df,p",
    );
    expect(lines).toHaveLength(4);
    expect(text.endsWith("\n")).toBe(false);
  });

  it("writes every number in the result format and leaves the unavailable ones empty", () => {
    // WT: mean 20, SD 10, SEM 10/√3 = 5.77, t(0.975, 2) = 4.302653 → CI 20 ∓ 24.84, CV 50 %.
    // ASO: mean 60, SD √200 = 14.14, t(0.975, 1) = 12.7062 → CI 60 ∓ 127.06; Welch against WT:
    // t = 40 / √(100/3 + 200/2) = 3.4641, df = (400/3)² / ((200/2)² / 1 + (100/3)² / 2) = 1.684.
    expect(readCsv(text).slice(1)).toEqual([
      [
        "WT",
        "Signal",
        "3",
        "20",
        "10",
        "5.77",
        "-4.84",
        "44.84",
        "50",
        "10",
        "30",
        "0",
        "WT",
        "",
        "",
        "",
        "",
      ],
      [
        'ASO "Fp", 2',
        "Signal",
        "2",
        "60",
        "14.14",
        "10",
        "-67.06",
        "187.06",
        "23.57",
        "50",
        "70",
        "1",
        "WT",
        "3",
        "3.46",
        "1.68",
        "0.09415",
      ],
      ["empty", "Signal", "0", "", "", "", "", "", "", "", "", "0", "WT", "", "", "", ""],
    ]);
  });

  it("names the quantity of the table", () => {
    const odTable = summarizeGroups([experimentRow({ id: 1, group: "A" }, { od: 0.25 })], [], "od");
    expect(readCsvRows(groupsCsvText(odTable))[0]).toMatchObject({
      Group: "A",
      Quantity: "OD",
      N: "1",
      Mean: "0.25",
      SD: "",
    });
  });

  it("becomes a UTF-8 file with a byte-order mark through the analysis CSV's file helper", () => {
    const bytes = csvFileBytes(text);
    expect([...bytes.slice(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
  });
});

describe("pValueField", () => {
  it.each([
    [null, ""],
    [0.0793942, "0.07939"],
    [0.00137398, "0.001374"],
    [0.5, "0.5"],
    [1, "1"],
    [3.2059e-10, "3.206e-10"],
    [1e-300, "1e-300"],
    [9.99e-301, "< 1e-300"],
    [5e-324, "< 1e-300"],
    [0, "< 1e-300"],
  ])("%d → %s", (p, expected) => {
    expect(pValueField(p)).toBe(expected);
  });

  it("writes a p that underflows as a bound in the groups file, not as 0", () => {
    // 101 values each, 1000 apart with SD 0.5: t = 14142.83 at 200 df, so p = 5.58e-602
    // (mpmath: the regularised incomplete beta I_{df/(df+t²)}(df/2, 1/2)), below any double.
    const alternating = (offset: number) =>
      Array.from({ length: 101 }, (_, index) => offset + (index % 2));
    const table = summarizeGroups(
      [...signalRows("ref", alternating(0), 1), ...signalRows("G", alternating(1000), 200)],
      [],
      "signal",
    );
    expect(readCsvRows(groupsCsvText(table))[1]).toMatchObject({
      t: "14142.83",
      df: "200",
      p: "< 1e-300",
    });
  });
});
