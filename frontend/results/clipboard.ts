// Writing plain text to the system clipboard.

/** Resolves once the text is on the clipboard; rejects when the clipboard refuses or is unavailable. */
export async function writeClipboardText(text: string): Promise<void> {
  // navigator.clipboard is missing outside secure contexts; that is a refusal like any other.
  if (!navigator.clipboard) throw new Error("clipboard unavailable");
  await navigator.clipboard.writeText(text);
}
