import { describe, expect, it } from 'vitest';
import { escapeHtml, safeLinkUrl } from './documentText';

describe('escapeHtml', () => {
  it.each([
    ['plain text', 'plain text'],
    ['', ''],
    ['Smith & Sons', 'Smith &amp; Sons'],
    ['<script>alert(1)</script>', '&lt;script&gt;alert(1)&lt;/script&gt;'],
    ['say "hi"', 'say &quot;hi&quot;'],
    ["O'Brien", 'O&#39;Brien'],
    ['&amp;', '&amp;amp;'],
    ['" onmouseover="x', '&quot; onmouseover=&quot;x'],
    ["' autofocus onfocus='x", '&#39; autofocus onfocus=&#39;x'],
    ['Café ₹ 東京 😀', 'Café ₹ 東京 😀'],
  ])('%j becomes %j', (text, escaped) => {
    expect(escapeHtml(text)).toBe(escaped);
  });

  it('leaves no markup character in element text or in a quoted attribute', () => {
    const host = document.createElement('div');
    const hostile = `"><img src=x onerror=alert(1)>'<b>`;
    host.innerHTML = `<p title="${escapeHtml(hostile)}" data-x='${escapeHtml(hostile)}'>${escapeHtml(hostile)}</p>`;
    const p = host.querySelector('p')!;
    expect(host.querySelectorAll('*')).toHaveLength(1);
    expect(p.getAttributeNames().sort()).toEqual(['data-x', 'title']);
    expect(p.title).toBe(hostile);
    expect(p.getAttribute('data-x')).toBe(hostile);
    expect(p.textContent).toBe(hostile);
  });
});

describe('safeLinkUrl', () => {
  it.each([
    ['https://pay.example.com/inv?a=1&b=2', 'https://pay.example.com/inv?a=1&b=2'],
    ['http://example.com', 'http://example.com'],
    ['  https://example.com/x  ', 'https://example.com/x'],
    ['HTTPS://EXAMPLE.COM', 'HTTPS://EXAMPLE.COM'],
    ['upi://pay?pa=me@bank&pn=Me', 'upi://pay?pa=me@bank&pn=Me'],
    ['upi:pay?pa=me@bank', 'upi:pay?pa=me@bank'],
  ])('keeps %j', (url, kept) => {
    expect(safeLinkUrl(url)).toBe(kept);
  });

  it.each([
    'javascript:alert(1)',
    'JavaScript:alert(1)',
    ' javascript:alert(1)',
    'java\tscript:alert(1)',
    'java\nscript:alert(1)',
    'data:text/html,<script>alert(1)</script>',
    'vbscript:msgbox(1)',
    'file:///etc/passwd',
    'mailto:me@example.com',
    '//evil.example.com',
    '/relative/path',
    'pay.example.com',
    'https://exa mple.com',
    '',
    '   ',
  ])('refuses %j', (url) => {
    expect(safeLinkUrl(url)).toBeNull();
  });
});
