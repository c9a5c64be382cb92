// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, expect, test, vi } from "vitest";
import { LanguageContext } from "../../texts";
import type { DisplayWindow, RawScan } from "../model/rawScan";
import { DisplayWindowControls } from "./DisplayWindowControls";

afterEach(cleanup);

const scan: RawScan = {
  gray: { width: 1, height: 1, data: new Uint16Array(1), ceiling: 65535 },
  format: "tiff",
  bitsPerSample: 16,
  sampleFormat: "unsigned",
  min: 1012,
  max: 65535,
  pageCount: 1,
  page: 0,
};
const auto: DisplayWindow = { black: 1100, white: 40000 };

function shown(window: DisplayWindow) {
  const onChange = vi.fn();
  render(
    <LanguageContext.Provider value="en">
      <DisplayWindowControls
        scan={scan}
        name="blot.tif"
        window={window}
        auto={auto}
        onChange={onChange}
      />
    </LanguageContext.Provider>,
  );
  return {
    onChange,
    black: screen.getByRole("spinbutton", { name: "Black" }) as HTMLInputElement,
    white: screen.getByRole("spinbutton", { name: "White" }) as HTMLInputElement,
    auto: screen.getByRole("button", { name: "Auto" }) as HTMLButtonElement,
  };
}

test("shows the name with the depth and range, and the window's points", () => {
  const controls = shown(auto);
  expect(screen.getByTestId("raw-scan-label").textContent).toBe("blot.tif · 16-bit · 1,012–65,535");
  expect([controls.black.value, controls.white.value]).toEqual(["1100", "40000"]);
  expect(controls.auto.disabled).toBe(true);
});

test("a typed point is applied once it leaves white above black", () => {
  const controls = shown(auto);
  fireEvent.change(controls.white, { target: { value: "9" } });
  expect(controls.onChange).not.toHaveBeenCalled();
  expect(controls.white.value).toBe("9");
  fireEvent.change(controls.white, { target: { value: "9000" } });
  expect(controls.onChange.mock.calls).toEqual([[{ black: 1100, white: 9000 }]]);
});

test("Auto goes back to the window taken from the data", () => {
  const controls = shown({ black: 0, white: 500 });
  fireEvent.click(controls.auto);
  expect(controls.onChange.mock.calls).toEqual([[auto]]);
});
