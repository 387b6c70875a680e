// The reports scenarios' data set: June 2026 in Berlin, one currency, names that try to break
// every export (markup, a CDATA end, a control character, codes of digits).
import type { SeedEntry, SeedSet } from '../seed';

const hour = 3_600_000;
const june = (day: number, hourOfDay = 9) => Date.parse(`2026-06-${String(day).padStart(2, '0')}T${String(hourOfDay).padStart(2, '0')}:00:00+02:00`);

export const hostileNames = {
  cdata: ']]></Data></Cell>',
  script: '<script>alert(1)</script>',
  digits: '12',
  code: '007',
  control: 'Ctl\u0007x',
};

function seedEntry(id: string, projectId: string, startedAt: number, hours: number, extra: Partial<SeedEntry> = {}): SeedEntry {
  return { id, projectId, taskId: null, startedAt, endedAt: startedAt + hours * hour, note: '', tags: [], billable: true, invoicedId: null, ...extra };
}

export function reportSet(): SeedSet {
  return {
    clients: [
      { id: 'c1', name: 'Acme', email: '', address: '', defaultRate: 0, currency: '$' },
      { id: 'c2', name: 'Beta & <Co>', email: '', address: '', defaultRate: 0, currency: '$' },
    ],
    projects: [
      { id: 'p1', clientId: 'c1', name: 'Site', rate: 100, archived: false, budgetHours: 4, costRate: 40 },
      { id: 'p2', clientId: 'c1', name: hostileNames.cdata, rate: 50, archived: false },
      { id: 'p3', clientId: 'c2', name: hostileNames.script, rate: 80, archived: false },
      { id: 'p4', clientId: 'c2', name: hostileNames.digits, rate: 10, archived: false },
      { id: 'p5', clientId: 'c2', name: hostileNames.code, rate: 10, archived: false },
      { id: 'p6', clientId: 'c2', name: hostileNames.control, rate: 20, archived: false },
    ],
    tasks: [{ id: 't1', projectId: 'p1', name: 'Design "v2"', archived: false }],
    entries: [
      seedEntry('e1', 'p1', june(2), 3, { taskId: 't1', note: 'kickoff, "draft"\nnext', tags: ['a', 'b'] }),
      seedEntry('e2', 'p1', june(3), 2, { billable: false }),
      seedEntry('e3', 'p2', june(3, 14), 1.5),
      seedEntry('e4', 'p3', june(4), 0.75, { invoicedId: 'inv1' }),
      seedEntry('e5', 'p4', june(5), 1 / 3),
      seedEntry('e6', 'p5', june(8), 1),
      seedEntry('e7', 'p6', june(9), 0.5),
      seedEntry('old', 'p1', Date.parse('2026-05-20T09:00:00+02:00'), 5),
    ],
    savedReports: [],
    settings: { onboarded: true, idleMinutes: 10 },
  };
}
