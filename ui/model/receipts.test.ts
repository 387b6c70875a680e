import { afterEach, describe, expect, it } from 'vitest';
import { bytesToBase64, openReceiptFile, saveReceiptFile } from './receipts';
import { installFakeBridge, type FakeBridge } from './testing/fakeBridge';

function picked(name: string, bytes: Uint8Array) {
  return { name, arrayBuffer: () => Promise.resolve(bytes.slice().buffer) };
}

let fake: FakeBridge | null = null;
afterEach(() => {
  fake?.uninstall();
  fake = null;
});

describe('receipts', () => {
  it('without the native side, saving gives null and opening does nothing', async () => {
    expect(await saveReceiptFile(picked('a.pdf', new Uint8Array([1, 2])))).toBeNull();
    await expect(openReceiptFile('a.pdf')).resolves.toBeUndefined();
  });

  it('sends a 100,000-byte file as one Base64 text and returns the stored name', async () => {
    const bytes = new Uint8Array(100_000).map((_, i) => (i * 7919) % 256);
    fake = installFakeBridge({ save_receipt: () => '1700000000-a.pdf', open_receipt: () => null });
    expect(await saveReceiptFile(picked('a.pdf', bytes))).toBe('1700000000-a.pdf');
    const [args] = fake.callsOf('save_receipt');
    expect(args!.fileName).toBe('a.pdf');
    expect(args!.b64).toHaveLength(133_336);
    expect(Buffer.from(args!.b64, 'base64').equals(Buffer.from(bytes))).toBe(true);
    await openReceiptFile('1700000000-a.pdf');
    expect(fake.callsOf('open_receipt')).toEqual([{ name: '1700000000-a.pdf' }]);
  });

  it('passes a native rejection to the caller', async () => {
    fake = installFakeBridge({
      save_receipt: () => {
        throw 'No space left on device (os error 28)';
      },
    });
    await expect(saveReceiptFile(picked('a.pdf', new Uint8Array([1])))).rejects.toBe(
      'No space left on device (os error 28)',
    );
  });

  it.each([
    [[], ''],
    [[0], 'AA=='],
    [[255, 254], '//4='],
    [[77, 97, 110], 'TWFu'],
  ])('bytesToBase64(%j) is %s', (bytes, text) => {
    expect(bytesToBase64(new Uint8Array(bytes))).toBe(text);
  });
});
