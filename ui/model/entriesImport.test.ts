import { produce } from 'immer';
import { describe, expect, it } from 'vitest';
import { parseEntriesCsv } from './csvEntries';
import { importEntries, type ImportableEntryRow } from './entriesImport';
import { client, dataSet, entry, project } from './testing/builders';
import type { DataSet } from './types';

const now = new Date(2024, 5, 10, 12, 0).getTime();

function run(db: DataSet, rows: readonly ImportableEntryRow[]): { db: DataSet; added: number } {
  let added = 0;
  const next = produce(db, (draft) => {
    added = importEntries(draft, rows, now);
  });
  return { db: next, added };
}

const toggl = [
  'User,Client,Project,Description,Billable,Start date,Start time,End time,Duration,Tags',
  'Ana,Acme,Site,Wireframes,Yes,2024-03-05,14:30,16:00,1:30,design',
  'Bo,acme,site,Review,No,2024-03-06,10:00,10:30,0:30,',
  'Ana,Globex,Portal,,Yes,2024-03-06,11:00,12:00,1:00,',
].join('\n');

describe('importEntries', () => {
  it('creates clients and projects once, matching names ignoring case, and the entries', () => {
    const { db, added } = run(dataSet(), parseEntriesCsv(toggl).rows);
    expect(added).toBe(3);
    expect(db.clients).toEqual([
      { id: expect.any(String), name: 'Acme', email: '', address: '', defaultRate: 0 },
      { id: expect.any(String), name: 'Globex', email: '', address: '', defaultRate: 0 },
    ]);
    expect(db.projects.map((p) => [p.name, p.clientId, p.rate, p.archived, p.rateHistory])).toEqual([
      ['Site', db.clients[0]!.id, 0, false, [{ from: '2024-06-10', rate: 0 }]],
      ['Portal', db.clients[1]!.id, 0, false, [{ from: '2024-06-10', rate: 0 }]],
    ]);
    const site = db.projects[0]!.id;
    expect(db.entries).toEqual([
      {
        id: expect.any(String),
        projectId: site,
        taskId: null,
        startedAt: new Date(2024, 2, 5, 14, 30).getTime(),
        endedAt: new Date(2024, 2, 5, 16, 0).getTime(),
        note: 'Wireframes',
        tags: ['design', 'person:Ana'],
        billable: true,
        invoicedId: null,
      },
      expect.objectContaining({ projectId: site, note: 'Review', tags: ['person:Bo'], billable: false }),
      expect.objectContaining({ projectId: db.projects[1]!.id, note: '', tags: ['person:Ana'] }),
    ]);
  });

  // Two people's identical stand-ups, or rows without start times, are separate work.
  it('imports every one of identical rows, and adds nothing when the same file comes again', () => {
    const twice = `${toggl}\n${toggl.split('\n')[1]}`;
    const first = run(dataSet(), parseEntriesCsv(twice).rows);
    expect(first.added).toBe(4);
    expect(first.db.entries.filter((e) => e.note === 'Wireframes')).toHaveLength(2);
    for (const file of [twice, toggl]) {
      const again = run(first.db, parseEntriesCsv(file).rows);
      expect(again.added).toBe(0);
      expect(again.db.entries).toHaveLength(4);
      expect(again.db.clients).toHaveLength(2);
      expect(again.db.projects).toHaveLength(2);
    }
    const thrice = run(first.db, parseEntriesCsv(`${twice}\n${toggl.split('\n')[1]}`).rows);
    expect(thrice.added).toBe(1);
  });

  it('files rows into existing records, the later of two same-named ones, and leaves out no entry', () => {
    const start = new Date(2024, 2, 5, 9).getTime();
    const seeded = dataSet({
      clients: [client({ id: 'c1', name: 'ACME' }), client({ id: 'c2', name: 'acme' })],
      projects: [project({ id: 'p1', clientId: 'c2', name: 'SITE' }), project({ id: 'p2', clientId: 'c2', name: 'Site' })],
      entries: [entry({ id: 'e1', projectId: 'p2', startedAt: start, minutes: 60, note: 'Kick-off' })],
    });
    const rows = parseEntriesCsv('Date,Client,Project,Hours,Notes\n2024-03-05,Acme,site,1,Kick-off\n2024-03-05,Acme,site,1,Other\n2024-03-05,,Site,2,').rows;
    const { db, added } = run(seeded, rows);
    expect(added).toBe(2);
    expect(db.entries.slice(1).map((e) => [e.projectId, e.note, e.tags])).toEqual([
      ['p2', 'Other', undefined],
      [db.projects[2]!.id, '', undefined],
    ]);
    expect(db.clients.map((c) => c.name)).toEqual(['ACME', 'acme', 'Imported client']);
    expect(db.projects[2]).toMatchObject({ name: 'Site', clientId: db.clients[2]!.id });
  });

  it('keeps the exact end of an hours figure that is no whole number of binary steps', () => {
    const rows = parseEntriesCsv('Date,Project,Hours\n2024-03-05,Site,1:06', { roundMinutes: 6 }).rows;
    expect(rows[0]?.hours).toBe(1.1);
    const e = run(dataSet(), rows).db.entries[0]!;
    expect(e.endedAt - e.startedAt).toBe(66 * 60_000);
  });

  it.each([
    ['05/03/2024', new Date(2024, 2, 5, 9).getTime()],
    ['13/03/2024', new Date(2024, 2, 13, 9).getTime()],
    ['someday', now + 9 * 3_600_000],
  ])('starts a row without a start at 09:00 of its day-first date %s, or 9 hours from now', (date, startedAt) => {
    const row: ImportableEntryRow = { date, client: 'A', project: 'P', hours: 1, note: '', billable: true, tags: [], person: '' };
    const e = run(dataSet(), [row]).db.entries[0]!;
    expect([e.startedAt, e.endedAt]).toEqual([startedAt, startedAt + 3_600_000]);
  });
});
