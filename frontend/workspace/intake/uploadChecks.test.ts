import { expect, it } from "vitest";
import { uploadRefusal } from "./uploadChecks";

it.each([
  [10_485_760, "image/png", null],
  [10_485_761, "image/png", "fileTooLarge"],
  [12_000_000, "text/plain", "fileTooLarge"],
  [100, "image/jpeg", null],
  [100, "image/jpg", null],
  [100, "image/gif", "invalidFormat"],
  [100, "IMAGE/PNG", "invalidFormat"],
  [100, "", "invalidFormat"],
  [0, "image/png", null],
])("%i bytes of type %j → %s", (size, type, refusal) => {
  expect(uploadRefusal({ size, type })).toBe(refusal);
});
