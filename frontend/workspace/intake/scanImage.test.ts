import { expect, it } from "vitest";
import { pageOfType, typeOfPage } from "./scanImage";

it.each([
  ["image/tiff", 0],
  ["image/tiff;page=2", 2],
  ["image/tiff; page=11", 11],
  ["", 0],
  ["image/png", 0],
])("the type %j asks for page %i", (type, page) => {
  expect(pageOfType(type)).toBe(page);
});

it.each([
  ["image/tiff", 2, "image/tiff;page=2"],
  ["image/tiff;page=2", 0, "image/tiff"],
  ["image/tiff;page=2", 1, "image/tiff;page=1"],
  ["", 1, "image/tiff;page=1"],
])("page %s of a file of type %j has the type %j", (type, page, result) => {
  expect(typeOfPage(type, page)).toBe(result);
  expect(pageOfType(typeOfPage(type, page))).toBe(page);
});
