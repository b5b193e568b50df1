squares = [x * x for x in range(3000000) if x % 3 == 0]
print(len(squares), sum(squares))
