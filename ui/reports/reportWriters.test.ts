import { describe, expect, it } from 'vitest';
import { client, dataSet, entry, project } from '../model/testing/builders';
import type { DataSet } from '../model/types';
import { reportCsv } from './reportCsv';
import { reportFigures } from './reportFigures';
import { reportHtml } from './reportHtml';
import { isNumberCell, reportWorkbook, xmlText } from './reportWorkbook';

const march = { from: '2024-03-01', to: '2024-03-31' };
const at = (d: number, h = 9) => new Date(2024, 2, d, h).getTime();

const hostile = ['A "quoted", name', ']]></Data></Cell><Cell>', '<script>alert(1)</script>', 'bell\u0007 nul\u0000 esc\u001b', '12', '007', 'R&D \'s'];

function hostileSet(): DataSet {
  return dataSet({
    clients: [client({ id: 'c1', name: 'Acme & <Co>', currency: '$' })],
    projects: hostile.map((name, i) => project({ id: `p${i}`, name, rate: 10 + i })),
    tasks: [{ id: 't1', projectId: 'p0', name: 'Task "one"', archived: false }],
    entries: hostile.map((_, i) =>
      entry({
        id: `e${i}`,
        projectId: `p${i}`,
        taskId: i === 0 ? 't1' : null,
        startedAt: at(i + 1),
        minutes: 20 + i * 7,
        note: i === 0 ? 'line one\nline, two "quoted"' : `note ${i}`,
        tags: i === 0 ? ['a', 'b "c"'] : [],
        billable: i !== 3,
        invoicedId: i === 2 ? 'inv1' : null,
      }),
    ),
  });
}

describe('reportCsv', () => {
  it('quotes every cell, doubles quotes in names and tags, blanks a note’s breaks, commas and quotes', () => {
    const db = hostileSet();
    const lines = reportCsv(db, reportFigures(db, march).inRange()).split('\n');
    expect(lines[0]).toBe('"date","project","task","note","tags","hours","billable","invoiced"');
    expect(lines[1]).toBe('"2024-03-01","A ""quoted"", name","Task ""one""","line one line  two  quoted ","a|b ""c""","0.33","true","no"');
    expect(lines[3]).toBe('"2024-03-03","<script>alert(1)</script>","","note 2","","0.57","true","yes"');
    expect(lines[4]).toContain('"false","no"');
    expect(lines).toHaveLength(1 + hostile.length);
  });

  it('writes hours to two decimals without trailing zeros and no line feed after the last row', () => {
    const db = dataSet({
      projects: [project({ id: 'p1' })],
      entries: [entry({ id: 'e1', startedAt: at(2), minutes: 90 }), entry({ id: 'e2', startedAt: at(3), minutes: 120 }), entry({ id: 'e3', startedAt: at(4), minutes: 0.3 })],
    });
    const text = reportCsv(db, db.entries);
    expect(text.split('\n').map((l) => l.split(',')[5])).toEqual(['"hours"', '"1.5"', '"2"', '"0.01"']);
    expect(text.endsWith('\n')).toBe(false);
  });
});

describe('reportCsv and formulas', () => {
  // Text that a spreadsheet would run as a formula gets a leading apostrophe; other text, dates
  // and numbers are written as they are.
  it.each([
    ['=1+1', "'=1+1"],
    ['+49 30 1234', "'+49 30 1234"],
    ['-minus', "'-minus"],
    ['@SUM(A1)', "'@SUM(A1)"],
    ['\tTabbed', "'\tTabbed"],
    ['\rReturn', "'\rReturn"],
    ['Site', 'Site'],
    [' =1+1', ' =1+1'],
    ['a=b', 'a=b'],
  ])('writes the text %j in the project, task, note and tag cells as %j', (text, written) => {
    const db = dataSet({
      projects: [project({ id: 'p1', name: text })],
      tasks: [{ id: 't1', projectId: 'p1', name: text, archived: false }],
      entries: [entry({ id: 'e1', taskId: 't1', startedAt: at(2), minutes: 90, note: text, tags: [text, 'x'] })],
    });
    const row = reportCsv(db, db.entries).split('\n')[1]!;
    const cell = `"${written}"`;
    expect(row).toBe(['"2024-03-02"', cell, cell, cell, `"${written}|x"`, '"1.5"', '"true"', '"no"'].join(','));
  });
});

describe('the workbook', () => {
  it.each([
    ['12', true],
    ['-3.25', true],
    ['0', true],
    ['0.50', true],
    ['007', false],
    ['1e3', false],
    ['0x1A', false],
    ['Infinity', false],
    [' 12 ', false],
    ['12.', false],
    ['.5', false],
    ['+1', false],
    ['', false],
    ['1,000', false],
    ['1234567890123456', false], // more digits than a cell holds exactly
    ['123456789012345', true],
  ])('isNumberCell(%j) = %s', (text, expected) => {
    expect(isNumberCell(text)).toBe(expected);
  });

  it('escapes markup and drops what XML 1.0 forbids', () => {
    expect(xmlText(']]></Data>&"\'')).toBe(']]&gt;&lt;/Data&gt;&amp;&quot;&apos;');
    expect(xmlText('a\u0000b\u0007c\u001bd\uFFFEe\uD800f')).toBe('abcdef');
    expect(xmlText('tab\tlf\ncr\r😀é')).toBe('tab\tlf\ncr&#13;😀é');
  });

  it('is well-formed whatever the names hold, with the range’s from on every row and a total of its rows', () => {
    const db = hostileSet();
    const xml = reportWorkbook(reportFigures(db, march), '2024-03-01', 'Project');
    const doc = new DOMParser().parseFromString(xml, 'application/xml');
    expect(doc.getElementsByTagName('parsererror')).toHaveLength(0);
    const ns = 'urn:schemas-microsoft-com:office:spreadsheet';
    expect(doc.documentElement.localName).toBe('Workbook');
    expect(doc.getElementsByTagNameNS(ns, 'Worksheet')[0]!.getAttributeNS(ns, 'Name')).toBe('brevlin report');
    const rows = [...doc.getElementsByTagNameNS(ns, 'Row')].map((row) =>
      [...row.getElementsByTagNameNS(ns, 'Data')].map((d) => [d.getAttributeNS(ns, 'Type'), d.textContent]),
    );
    expect(rows[0]).toEqual([['String', 'date'], ['String', 'project'], ['String', 'hours'], ['String', 'billable amount']]);
    expect(rows.slice(1, -1).map((r) => r[1]![1])).toEqual(hostile.map((n) => n.replace(/[\u0000\u0007\u001b]/g, '')));
    expect(rows.slice(1, -1).every((r) => r[0]![1] === '2024-03-01' && r[0]![0] === 'String')).toBe(true);
    expect(rows[5]![1]).toEqual(['Number', '12']);
    expect(rows[6]![1]).toEqual(['String', '007']);
    // 20 min at 10 bills one quarter hour; the rows' hours and amounts add up to the total row.
    expect(rows[1]!.slice(2)).toEqual([['Number', '0.33'], ['Number', '2.50']]);
    const sum = (col: number) => rows.slice(1, -1).reduce((s, r) => s + Math.round(Number(r[col]![1]) * 100), 0) / 100;
    const total = rows.at(-1)!;
    expect(total.slice(0, 2)).toEqual([['String', 'TOTAL'], ['String', '']]);
    expect(Number(total[2]![1])).toBe(sum(2));
    expect(Number(total[3]![1])).toBe(sum(3));
    expect(xml.startsWith('<?xml version="1.0"?>\n<?mso-application progid="Excel.Sheet"?>\n')).toBe(true);
  });
});

describe('the printable report', () => {
  it('escapes every text and lists the range, each project and the totals', () => {
    const db = hostileSet();
    const html = reportHtml(reportFigures(db, march), '2024-03-01', '<b>2024-03-31</b>', 'Job <i>');
    expect(html).not.toContain('<script>');
    expect(html).not.toContain('<b>');
    expect(html).not.toContain('<i>');
    const doc = new DOMParser().parseFromString(html, 'text/html');
    expect(doc.title).toBe('brevlin report 2024-03-01 → <b>2024-03-31</b>');
    expect(doc.querySelector('h1')!.textContent).toBe('Time report');
    expect(doc.querySelector('th')!.textContent).toBe('Job <i>');
    const cells = [...doc.querySelectorAll('tbody tr')].map((tr) => [...tr.querySelectorAll('td')].map((td) => td.textContent));
    // The HTML parser drops a NUL in text; every other character arrives as written.
    expect(cells.map((c) => c[0])).toEqual(hostile.map((n) => n.replace('\u0000', '')));
    expect(cells[0]).toEqual(['A "quoted", name', '0.33', '$2.5']);
    expect(doc.querySelectorAll('script')).toHaveLength(0);
    const rowHours = cells.reduce((s, c) => s + Math.round(Number(c[1]) * 100), 0) / 100;
    expect(doc.body.lastElementChild!.textContent).toBe(`Total: ${rowHours.toFixed(2)}h · Unbilled: 5 entries ($49.5)`);
  });

  it('says mixed currencies when the projects bill in more than one', () => {
    const db = dataSet({
      clients: [client({ id: 'c1', currency: '$' }), client({ id: 'c2', currency: '€' })],
      projects: [project({ id: 'p1', rate: 10 }), project({ id: 'p2', clientId: 'c2', rate: 10 })],
      entries: [entry({ id: 'e1', startedAt: at(2) }), entry({ id: 'e2', projectId: 'p2', startedAt: at(3) })],
    });
    expect(reportHtml(reportFigures(db, march), '2024-03-01', '2024-03-31', 'Project')).toContain('Unbilled: 2 entries (mixed currencies)');
  });
});
