import { hasNativeBridge, invokeNative } from './bridge';

/** A picked file: its name and its bytes. */
export type PickedFile = Pick<File, 'name' | 'arrayBuffer'>;

// String.fromCharCode takes its arguments on the stack, so large files go in slices.
const sliceBytes = 32_768;

/** Standard Base64 of the bytes, built from one character per byte in 32,768-byte slices. */
export function bytesToBase64(bytes: Uint8Array): string {
  let text = '';
  for (let start = 0; start < bytes.length; start += sliceBytes) {
    text += String.fromCharCode(...bytes.subarray(start, start + sliceBytes));
  }
  return btoa(text);
}

/**
 * Stores a receipt through the native side and resolves with the stored file name; null
 * without the native side. A rejection reaches the caller.
 */
export async function saveReceiptFile(file: PickedFile): Promise<string | null> {
  if (!hasNativeBridge()) return null;
  const b64 = bytesToBase64(new Uint8Array(await file.arrayBuffer()));
  return invokeNative('save_receipt', { fileName: file.name, b64 });
}

/** Opens a stored receipt; does nothing without the native side. */
export async function openReceiptFile(name: string): Promise<void> {
  if (!hasNativeBridge()) return;
  await invokeNative('open_receipt', { name });
}
