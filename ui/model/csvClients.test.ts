import { describe, expect, it } from 'vitest';
import { noProjectColumnError, parseClientsProjectsCsv, parseRate, parseTaskNames } from './csvClients';

describe('parseRate', () => {
  it.each([
    ['1,234.56', 1234.56],
    ['1.234,56', 1234.56],
    ['1,5', 1.5],
    ['1,500', 1500],
    ['1,500,000', 1500000],
    ['₹ 2,500/hr', 2500],
    ['$90', 90],
    [' 120 ', 120],
    ['.5', 0.5],
    ['-40', -40],
  ])('%j reads %d', (text, rate) => {
    expect(parseRate(text)).toBe(rate);
  });
  it.each(['1.2.3', '-', '.', ',', '', 'n/a', '1,2,3.4.5'])('%j gives no rate', (text) => {
    expect(parseRate(text)).toBeUndefined();
  });
});

describe('parseTaskNames', () => {
  it.each([
    ['Design | Build', ['Design', 'Build']],
    ['a;b,c', ['a', 'b', 'c']],
    ['"Design" | \'QA\'', ['Design', 'QA']],
    [' | ;, ', []],
    ['', []],
  ])('%j gives %j', (text, names) => {
    expect(parseTaskNames(text)).toEqual(names);
  });
});

describe('parseClientsProjectsCsv', () => {
  it('reads clients, projects, rates, budgets, currencies and tasks', () => {
    const text = [
      'Client,Project,Rate,Budget,Tasks,Currency',
      'Acme,Website,"1.234,56",40,Design | Build,€',
      'Globex,Portal,,1:30,,',
      ',Retainer,n/a,0,,  ',
    ].join('\n');
    expect(parseClientsProjectsCsv(text)).toEqual({
      rows: [
        { client: 'Acme', project: 'Website', rate: 1234.56, budgetHours: 40, currency: '€', tasks: ['Design', 'Build'] },
        { client: 'Globex', project: 'Portal', budgetHours: 1.5, tasks: [] },
        { client: '', project: 'Retainer', tasks: [] },
      ],
      errors: [],
    });
  });

  it.each([
    ['Company,Matter,Hourly,Allowance', 'Firm,Divorce,200,10', { client: 'Firm', project: 'Divorce', rate: 200, budgetHours: 10 }],
    ['Customer,Campaign,Price,Hours', 'Shop,Spring,50,7.3', { client: 'Shop', project: 'Spring', rate: 50, budgetHours: 7.25 }],
    ['Account,Engagement', 'Bank,Audit', { client: 'Bank', project: 'Audit' }],
    ['Job', 'Kitchen', { client: '', project: 'Kitchen' }],
  ])('matches the loose header words %s', (header, line, row) => {
    expect(parseClientsProjectsCsv(`${header}\n${line}`)).toEqual({ rows: [{ tasks: [], ...row }], errors: [] });
  });

  it('skips rows without a project name, numbering lines in the file with blank ones', () => {
    const text = 'Client,Project\r\nAcme,\r\n\r\n,,\r\nGlobex,  \r\nInitech,Ops\r\n';
    expect(parseClientsProjectsCsv(text)).toEqual({
      rows: [{ client: 'Initech', project: 'Ops', tasks: [] }],
      errors: ['Row 2: skipped (no project name)', 'Row 5: skipped (no project name)'],
    });
  });

  it('reads a quoted field over several lines as one record and numbers rows by record', () => {
    const text = 'Client,Project,Tasks\n"Acme\nLtd",Site,"Design |\nBuild"\n"Globex",,"a\nb"\nInitech,Ops,\n';
    expect(parseClientsProjectsCsv(text)).toEqual({
      rows: [
        { client: 'Acme\nLtd', project: 'Site', tasks: ['Design', 'Build'] },
        { client: 'Initech', project: 'Ops', tasks: [] },
      ],
      errors: ['Row 3: skipped (no project name)'],
    });
  });

  it.each([
    ['Client,Project', 'File has no data rows'],
    ['\n\n', 'File has no data rows'],
    ['Client,Rate,Budget\nAcme,90,10', noProjectColumnError],
  ])('%j gives no rows and %s', (text, error) => {
    expect(parseClientsProjectsCsv(text)).toEqual({ rows: [], errors: [error] });
  });
});
