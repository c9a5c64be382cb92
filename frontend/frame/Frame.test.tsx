// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import { StrictMode } from "react";
import { afterEach, expect, test, vi } from "vitest";
import { Frame } from "./Frame";
import type { HostServices } from "../services/hostBridge";

afterEach(cleanup);

test("strict mode's doubled effects still probe once and check for an update once", async () => {
  const never = () => new Promise<never>(() => {});
  const host: HostServices = {
    probe: vi.fn(never),
    checkForUpdate: vi.fn(never),
    installUpdate: vi.fn(never),
    restart: vi.fn(never),
  };
  render(
    <StrictMode>
      <Frame initialTheme="light" host={host} />
    </StrictMode>,
  );
  await screen.findByRole("status");
  expect(host.probe).toHaveBeenCalledTimes(1);
  expect(host.checkForUpdate).toHaveBeenCalledTimes(1);
});
