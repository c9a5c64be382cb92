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

it.each([
  ["blot.quorvel", 67_108_864, "", null],
  ["blot.quorvel", 67_108_865, "", "analysisTooLarge"],
  ["BLOT.QUORVEL", 20_000_000, "application/octet-stream", null],
  ["blot.quorvel.png", 20_000_000, "image/png", "fileTooLarge"],
  ["blot.png", 100, "image/png", null],
  ["notes.txt", 100, "text/plain", "invalidFormat"],
  ["scan.tif", 268_435_456, "image/tiff", null],
  ["scan.tif", 268_435_457, "image/tiff", "tiffTooLarge"],
  ["scan.TIFF", 200_000_000, "", null],
  ["scan.tiff", 200_000_000, "application/octet-stream", null],
  ["scan.tif", 300_000_000, "", "tiffTooLarge"],
  ["scan.png", 20_000_000, "image/png", "fileTooLarge"],
  ["scan.tif.txt", 100, "", "invalidFormat"],
  ["notes.tif", 100, "text/plain", "invalidFormat"],
])("%s, %i bytes of type %j → %s", (name, size, type, refusal) => {
  expect(uploadRefusal({ name, size, type })).toBe(refusal);
});
