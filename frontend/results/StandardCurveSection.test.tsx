// @vitest-environment jsdom
// The standard curve in the results area: amounts entered per standard, the model, the fit with its
// parameters, the samples read from it, and a clear note wherever the standards do not allow a fit.
import { cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Roi } from "../engine-facade/types";
import type { Language } from "../texts";
import { Harness, type Member } from "./experimentHarness.fixture";
import { renderInLanguage } from "./renderInLanguage.fixture";

vi.mock("../services/downloadFile", () => ({ offerDownload: () => {} }));
// The whole results area is drawn for each step; on a busy machine that takes seconds.
vi.setConfig({ testTimeout: 30_000 });

afterEach(cleanup);

const standard = (
  id: number,
  amount: number | undefined,
  signal: number,
  label?: string,
): Member => ({
  id,
  type: "standard",
  signal,
  ...(amount === undefined ? {} : { amount }),
  ...(label ? { label } : {}),
});
const sample = (id: number, signal: number, group?: string): Member => ({
  id,
  signal,
  ...(group ? { group } : {}),
});

function show(
  members: Member[],
  language: Language = "en",
  onRois?: (rois: readonly Roi[]) => void,
) {
  return renderInLanguage(language, <Harness members={members} order={[]} onRois={onRois} />);
}

const section = () => document.querySelector<HTMLElement>(".standard-curve-section")!;
const chooseModel = (name: string) =>
  fireEvent.click(
    within(screen.getByRole("group", { name: "Model" })).getByRole("button", { name }),
  );
const notes = () =>
  within(section())
    .queryAllByRole("note")
    .map((note) => note.textContent);
const fit = () =>
  [...section().querySelectorAll(".curve-fit > div")].map((entry) => [
    entry.querySelector("dt")!.textContent,
    entry.querySelector("dd")!.textContent,
  ]);
const samples = () =>
  [...section().querySelectorAll(".samples-table tbody tr")].map((row) =>
    [...row.querySelectorAll("th, td")].map((cell) => cell.textContent),
  );

describe("standard curve", () => {
  it("without standards tells how to mark one", () => {
    show([sample(1, 10)]);
    expect(within(section()).getByText(/^No standards yet: double-click an ROI/)).toBeTruthy();
    expect(screen.queryByRole("group", { name: "Model" })).toBeNull();
  });

  it("with one standard: no line, but a line through the origin", () => {
    show([standard(1, 10, 100), sample(2, 50, "WT"), sample(3, 150)]);
    expect(notes()).toEqual([
      "A linear fit needs at least 2 standards with amounts, at 2 different amounts. Usable standards now: 1 / 2",
    ]);
    expect(fit()).toEqual([]);
    expect(section().querySelector("svg")).toBeNull();

    chooseModel("Through origin");
    expect(notes()).toEqual([]);
    expect(fit()).toEqual([
      ["R²", "1.0000"],
      ["Slope", "10"],
    ]);
    expect(samples()).toEqual([
      ["#2", "WT", "50", "5 (below standards)"],
      ["#3", "—", "150", "15 (above standards)"],
    ]);
    expect(section().querySelector("svg .curve")).not.toBeNull();
  });

  it("with two standards (a blank of 0): the line, its parameters and the samples inside and outside the range", () => {
    show([
      standard(1, 0, 20, "S0"),
      standard(2, 10, 120, "S10"),
      sample(3, 70),
      sample(4, 220),
      sample(5, 0),
    ]);
    expect(fit()).toEqual([
      ["R²", "1.0000"],
      ["Slope", "10"],
      ["Intercept", "20"],
    ]);
    expect(samples().map((row) => row[3])).toEqual([
      "5",
      "20 (above standards)",
      "-2 (below standards)",
    ]);
    chooseModel("4PL");
    expect(notes()).toEqual([
      "A 4PL fit needs at least 5 standards with amounts, at 4 or more different amounts. Usable standards now: 2 / 5",
    ]);
    expect(samples()).toEqual([]);
  });

  it("with many standards: a 4PL fit with its four parameters", () => {
    const [bottom, top, ec50, hill] = [10, 110, 4, 1.5];
    const amounts = [0.5, 1, 2, 4, 8, 16, 32];
    const members = amounts.map((amount, i) =>
      standard(i + 1, amount, bottom + (top - bottom) / (1 + (ec50 / amount) ** hill)),
    );
    show([...members, sample(20, 60)]);
    chooseModel("4PL");
    const parameters = Object.fromEntries(fit().map(([name, value]) => [name, Number(value)]));
    expect(parameters["R²"]).toBe(1);
    expect(parameters.Bottom).toBeCloseTo(bottom, 2);
    expect(parameters.Top).toBeCloseTo(top, 2);
    expect(parameters.EC50).toBeCloseTo(ec50, 2);
    expect(parameters["Hill slope"]).toBeCloseTo(hill, 2);
    // Halfway between the asymptotes lies at the EC50.
    expect(samples()).toEqual([["#20", "—", "60", "4"]]);
    expect(document.body.textContent).not.toMatch(/NaN|Infinity/);
  });

  it("names standards with a negative amount and those still without one", () => {
    show([
      standard(1, 0, 20),
      standard(2, -5, 70, "S2"),
      standard(3, undefined, 90),
      standard(4, 10, 120),
    ]);
    expect(notes()).toEqual([
      "Amounts cannot be negative; correct these standards: S2",
      "Standards left out until their amount is entered: #3",
    ]);
    cleanup();
    show([standard(1, 10, 100), standard(2, undefined, 90)], "zh-TW");
    expect(notes()).toEqual([
      "直線擬合至少需要 2 個已填含量的標準品，且含量不同。目前可用的標準品數：1 / 2",
      "尚未填含量、不列入擬合的標準品：#2",
    ]);
  });

  it("commits an amount when the field is left or Enter is pressed; an empty field takes it away", () => {
    const onRois = vi.fn();
    show([standard(1, 0, 20), standard(2, undefined, 120), sample(3, 70)], "en", onRois);
    const field = screen.getByRole("spinbutton", { name: "Amount #2" }) as HTMLInputElement;
    fireEvent.change(field, { target: { value: "1" } });
    fireEvent.change(field, { target: { value: "10" } });
    expect(onRois).not.toHaveBeenCalled();
    fireEvent.blur(field);
    expect(onRois).toHaveBeenCalledTimes(1);
    expect(onRois.mock.lastCall![0][1]).toMatchObject({ id: 2, amount: 10 });
    expect(fit()).toEqual([
      ["R²", "1.0000"],
      ["Slope", "10"],
      ["Intercept", "20"],
    ]);
    fireEvent.blur(field);
    expect(onRois).toHaveBeenCalledTimes(1);

    fireEvent.change(field, { target: { value: "" } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(onRois.mock.lastCall![0][1]).not.toHaveProperty("amount");
    expect(field.value).toBe("");
  });

  it("shows the unit beside the amounts and on the plot", () => {
    show([standard(1, 0, 20), standard(2, 10, 120), sample(3, 70)]);
    fireEvent.change(screen.getByRole("textbox", { name: "Unit" }), { target: { value: "ng" } });
    const headers = [...section().querySelectorAll("thead .header-label")].map(
      (label) => label.textContent,
    );
    expect(headers).toContain("Amount (ng)");
    expect(headers).toContain("Interpolated amount (ng)");
    expect(section().querySelector("svg")!.textContent).toContain("Amount (ng)");
  });

  it("with 4PL standards on one flank of the curve only: the fit, a note why, and no amounts", () => {
    // A rising curve with its midpoint at 100, standards up to 16 only.
    const [bottom, top, ec50, hill] = [10, 110, 100, 1];
    const members = [0, 0.5, 1, 2, 4, 8, 16].map((amount, i) =>
      standard(i + 1, amount, bottom + (top - bottom) / (1 + (ec50 / amount) ** hill)),
    );
    show([...members, sample(20, 15)]);
    chooseModel("4PL");
    expect(fit().map(([name]) => name)).toContain("EC50");
    expect(notes()).toEqual([
      expect.stringMatching(/^The 4PL curve's EC50 lies outside the standards' amounts/),
    ]);
    expect(samples()).toEqual([["#20", "—", "15", "not read (EC50 outside)"]]);
  });
});
