// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, expect, test } from "vitest";
import { quietly } from "../test/quietly";
import { LanguageContext, type Language } from "../texts";
import { ErrorScreen } from "./ErrorScreen";

afterEach(cleanup);

// Stands in for the workspace: its state lives above the boundary, its content inside.
function Host({ language = "zh-TW" as Language }) {
  const [count, setCount] = useState(0);
  const [broken, setBroken] = useState(false);
  return (
    <LanguageContext.Provider value={language}>
      <button onClick={() => setCount((n) => n + 1)}>count {count}</button>
      <button onClick={() => setBroken((b) => !b)}>toggle breakage</button>
      <ErrorScreen>
        <Content count={count} broken={broken} />
      </ErrorScreen>
    </LanguageContext.Provider>
  );
}

function Content({ count, broken }: { count: number; broken: boolean }) {
  if (broken) throw new Error("drawing failed");
  return <p>content {count}</p>;
}

test("a throwing draw shows the card; Retry draws again from the kept state", () => {
  const { rerender } = render(<Host />);
  fireEvent.click(screen.getByText("count 0"));
  fireEvent.click(screen.getByText("count 1"));
  quietly(() => fireEvent.click(screen.getByText("toggle breakage")));

  expect(screen.queryByText(/^content/)).toBeNull();
  const card = screen.getByRole("region", { name: "工具發生錯誤" });
  expect(card.textContent).toContain(
    "計算過程中遇到非預期的問題。請重新整理頁面或嘗試不同的輸入資料。",
  );
  expect(card.querySelector("[aria-hidden=true]")?.textContent).toBe("⚠️");

  // Still failing: Retry brings the card back.
  quietly(() => fireEvent.click(screen.getByRole("button", { name: "重試" })));
  expect(screen.getByRole("region", { name: "工具發生錯誤" })).toBeTruthy();

  // The card follows the language like every other text.
  quietly(() => rerender(<Host language="en" />));
  expect(screen.getByRole("region", { name: "Tool Error" }).textContent).toContain(
    "An unexpected error occurred during calculation. Please refresh the page or try different input data.",
  );

  fireEvent.click(screen.getByText("toggle breakage"));
  expect(screen.getByRole("region", { name: "Tool Error" })).toBeTruthy();
  fireEvent.click(screen.getByRole("button", { name: "Retry" }));
  expect(screen.getByText("content 2")).toBeTruthy();
  expect(screen.queryByRole("region")).toBeNull();
});
